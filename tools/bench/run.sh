#!/usr/bin/env bash
# Runs every benchmark program of a build and prints its results.
# Usage: tools/bench/run.sh BUILD_DIR [extra Google Benchmark flags]
set -u
build=${1:?usage: run.sh BUILD_DIR [flags]}
shift
status=0
shopt -s nullglob
programs=("$build"/bench/bench_*)
if [ ${#programs[@]} -eq 0 ]; then
  echo "no benchmark programs in $build/bench (configure with -DGRAVENHULL_BENCH=ON)" >&2
  exit 1
fi
for program in "${programs[@]}"; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" --benchmark_counters_tabular=true "$@" || status=1
done
exit $status
