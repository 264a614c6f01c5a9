#!/usr/bin/env bash
# Runs every benchmark of build/bench/ once, as briefly as it allows, and fails when one ends
# badly or reports an error: a benchmark whose own check broke would otherwise only print
# "ERROR OCCURRED" among its figures and be read by no one. Its figures mean nothing here;
# measure with the benchmarks themselves (see the README). Needs scripts/build.sh first.
set -euo pipefail
cd "$(dirname "$0")/.."

failed=0
ran=0
for bench in build/bench/bench_*; do
  [ -f "$bench" ] && [ -x "$bench" ] || continue
  ran=$((ran + 1))
  log=$(mktemp)
  if ! "$bench" --benchmark_min_time=0.001 >"$log" 2>&1 || grep -q "ERROR OCCURRED" "$log"; then
    echo "$(basename "$bench") failed:"
    grep -E "ERROR OCCURRED|error" "$log" || tail -n 20 "$log"
    failed=1
  else
    echo "$(basename "$bench") ran"
  fi
  rm -f "$log"
done
if [ "$ran" -eq 0 ]; then
  echo "no benchmark found in build/bench/"
  exit 1
fi
exit "$failed"
