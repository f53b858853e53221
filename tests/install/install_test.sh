#!/bin/sh
# Installs the build into a temporary prefix and uses the installed programs from there:
# the files in place, the man pages rendered without a warning, and vortan finding its
# VORTAN.SYM under the prefix when started from a directory without one.
set -eu
build_dir=$1
fixture=$2
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build_dir" --prefix "$prefix" >/dev/null
for f in bin/vortan bin/pavo share/vortan/VORTAN.SYM share/man/man1/vortan.1 share/man/man1/pavo.1; do
  [ -f "$prefix/$f" ] || fail "$f not installed"
done
[ -x "$prefix/bin/vortan" ] && [ -x "$prefix/bin/pavo" ] || fail "programs not executable"

for page in vortan pavo; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man page $page.1: $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$prefix/share/man/man1/$page.1" 2>/dev/null | grep -q "EXIT STATUS" \
    || fail "man page $page.1 does not render"
done

"$prefix/bin/vortan" --version | grep -q "V3.0" || fail "vortan --version"
"$prefix/bin/pavo" --version >/dev/null 2>&1 || fail "pavo --version"

# The listing names SFRs only when the installed symbol file was found: MOV A,81H is
# "MOV A,SP" with it.
cp "$fixture" "$work/prog.hex"
cd "$work"
[ ! -e VORTAN.SYM ] || fail "work directory has a VORTAN.SYM"
"$prefix/bin/vortan" --list prog.hex > listing.txt || fail "vortan --list from the prefix"
grep -q "SP" listing.txt || fail "installed VORTAN.SYM not used: $(cat listing.txt)"
echo "installed and working from $prefix"
