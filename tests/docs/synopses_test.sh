#!/bin/sh
# The three places a user reads how vortan is called (the README, the man page and
# `vortan --help`) give the same synopses, word for word. Compared without case (FILE in
# the help, file in the man page), blanks or the program's path.
# Usage: synopses_test.sh SOURCE_DIR VORTAN_PROGRAM
set -u
source_dir=$1
program=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

# One synopsis per line: a line that starts with the program's name begins one, every other
# line continues it.
join_synopses() {
  awk '/^vortan( |$)/ { if (s != "") print s; s = $0; next } { s = s " " $0 } END { if (s != "") print s }' |
    tr 'A-Z' 'a-z' | tr -s ' '
}

sed -n '/^## vortan$/,/^[^ ]/p' "$source_dir/README.md" | sed -n 's/^    //p' | sed 's/^build\/vortan/vortan/' |
  sed 's/^ *//' | join_synopses >"$work/readme"
LC_ALL=C MANWIDTH=400 man -l "$source_dir/man/vortan.1" 2>/dev/null | sed -n '/^SYNOPSIS$/,/^DESCRIPTION$/p' |
  sed '1d;$d' | sed 's/^ *//' | sed '/^$/d' | join_synopses >"$work/man"
"$program" --help | awk '/^Usage:/ { on = 1 } on { print } on && /--version/ { exit }' | sed 's/^Usage: //' |
  sed 's/^ *//' |
  join_synopses >"$work/help"

status=0
[ -s "$work/help" ] || { echo "no synopsis in --help"; exit 1; }
for place in readme man; do
  if ! diff -u "$work/help" "$work/$place" >"$work/diff"; then
    echo "the synopses of --help and of the $place differ:"
    cat "$work/diff"
    status=1
  fi
done
exit $status
