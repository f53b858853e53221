#!/bin/sh
# Runs each fuzz target of a fuzz build (make fuzz) for FUZZ_SECONDS seconds, one after the
# other, over its committed corpus and regression inputs, then the long runs (the key-storm
# through the workbench with VORTAN_STORM_KEYS keys, and whatever else a folder registered
# with tools_add_fuzz_long_run). New inputs go to <build>/fuzz/work/<target>, found
# faults to <build>/fuzz/artifacts; the committed corpus is only read. Ends with a table of
# executions, executions per second and edges covered, and a non-zero status when a target
# found a fault or a long run failed.
build=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
storm_keys=${VORTAN_STORM_KEYS:-1000000}
list="$build/fuzz/targets.txt"
[ -f "$list" ] || { echo "no $list: configure $build with -DTOOLS_FUZZ=ON" >&2; exit 2; }

failed=""
summary=""
while read -r name corpus regressions; do
  [ -n "$name" ] || continue
  work="$build/fuzz/work/$name"
  artifacts="$build/fuzz/artifacts"
  mkdir -p "$work" "$artifacts"
  dirs="$work $corpus"
  [ -d "$regressions" ] && dirs="$dirs $regressions"
  log="$build/fuzz/$name.log"
  echo "== $name: $seconds s"
  # shellcheck disable=SC2086
  "$build/fuzz/fuzz_$name" $dirs -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$artifacts/$name-" >"$log" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  cov=$(grep -E '^#[0-9]+' "$log" | tail -1 | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
  line=$(printf '%-28s %12s runs %8s exec/s %6s edges' "$name" "${runs:-?}" "${speed:-?}" "${cov:-?}")
  if [ $status -ne 0 ]; then
    line="$line  FAULT (see $log)"
    failed="$failed $name"
    grep -E 'ERROR|property does not hold|SUMMARY' "$log" | head -5
  fi
  echo "$line"
  summary="$summary$line
"
done <"$list"

# The long runs: programs that make test runs in short (the key-storm, ...).
export VORTAN_STORM_KEYS="$storm_keys"
if [ -f "$build/fuzz/long-runs.txt" ]; then
  while read -r name command; do
    [ -n "$name" ] || continue
    echo "== $name"
    start=$(date +%s)
    # shellcheck disable=SC2086
    if $command </dev/null >"$build/fuzz/$name.log" 2>&1; then
      line=$(printf '%-28s passed in %s s' "$name" "$(($(date +%s) - start))")
    else
      line=$(printf '%-28s FAILED (see %s)' "$name" "$build/fuzz/$name.log")
      failed="$failed $name"
    fi
    echo "$line"
    summary="$summary$line
"
  done <"$build/fuzz/long-runs.txt"
fi

echo
printf '%s' "$summary"
if [ -n "$failed" ]; then
  echo "faults:$failed"
  exit 1
fi
