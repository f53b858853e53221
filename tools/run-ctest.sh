#!/usr/bin/env bash
# Runs ctest with the given arguments and then names every test that failed once and
# passed when it was run again (--repeat until-pass:N), so that a test which needs a
# second run never goes unseen. The exit status is ctest's.
set -uo pipefail

log=$(mktemp)
trap 'rm -f "$log"' EXIT
ctest "$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}

# Result lines look like "12/80 Test #12: Name ....   Passed    0.04 sec" (a repeated run
# has no "12/80" in front); a test that needed another run has a result other than Passed
# before its last one.
retried=$(awk '
  match($0, /^ *([0-9]+\/[0-9]+ +)?Test +#[0-9]+: [^ ]+ /) {
    name = $0
    sub(/^ *([0-9]+\/[0-9]+ +)?Test +#[0-9]+: /, "", name)
    sub(/ .*/, "", name)
    if ($0 ~ /\*\*\*|Not Run/) { failed[name] = 1 } else if ($0 ~ / Passed /) { passed[name] = 1 }
  }
  END { for (name in failed) if (name in passed) print name }
' "$log" | sort)

if [[ -n "$retried" ]]; then
  echo
  echo "These tests failed and passed only when run again; find and remove their race:"
  sed 's/^/  /' <<<"$retried"
else
  echo "No test needed a second run."
fi
exit "$status"
