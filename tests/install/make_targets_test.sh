#!/bin/sh
# What each make goal builds, read from its commands (make -n runs nothing): `make run` and
# `make install` build the two programs alone, so that the first screen does not wait for
# every test and benchmark to compile; `make test` builds everything.
set -u
source_dir=$1
status=0

fail() { echo "FAIL: $*" >&2; status=1; }

builds() { make --no-print-directory -n -C "$source_dir" "$1" 2>/dev/null | grep 'cmake --build'; }

for goal in run install; do
  lines=$(builds "$goal")
  [ -n "$lines" ] || fail "make $goal builds nothing"
  if echo "$lines" | grep -v -q -e '--target vortan pavo$'; then
    fail "make $goal builds more than the programs: $lines"
  fi
done
for goal in test-plain build; do
  builds "$goal" | grep -q -e '--build build -j [0-9]*$' || fail "make $goal does not build everything"
done
exit $status
