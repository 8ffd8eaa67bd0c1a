#!/usr/bin/env bash
# Runs every fuzz target of a build for a fixed time each, starting from its
# seed corpus. New inputs go to a scratch folder, not into the repository.
# Usage: tools/fuzz/run.sh BUILD_DIR SECONDS
# Exits non-zero when any target finds a crash, leak, sanitizer report or
# timeout; the failing input is kept in the scratch folder named at the end.
set -u
build=${1:?usage: run.sh BUILD_DIR SECONDS}
seconds=${2:?usage: run.sh BUILD_DIR SECONDS}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/gravenhull-fuzz.XXXXXX")
status=0
shopt -s nullglob
targets=("$build"/fuzz/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in $build/fuzz (configure with -DGRAVENHULL_FUZZ=ON)" >&2
  exit 1
fi
for target in "${targets[@]}"; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  mkdir -p "$work/$name/corpus" "$work/$name/artifacts"
  # Seeds: the committed corpus, and the inputs of known faults kept apart
  # from the replay until their fix lands (findings/), so every run starts
  # from the extreme cases as well.
  seeds=()
  [ -d "$here/corpus/$name" ] && seeds+=("$here/corpus/$name")
  [ -d "$here/findings/$name" ] && seeds+=("$here/findings/$name")
  # A dictionary beside the target lends the mutator its words and extreme numbers.
  dict=()
  [ -f "$here/$name.dict" ] && dict=(-dict="$here/$name.dict")
  echo "== $name: ${seconds}s"
  if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${dict[@]}" \
       -artifact_prefix="$work/$name/artifacts/" "$work/$name/corpus" "${seeds[@]}" \
       >"$work/$name/log" 2>&1; then
    grep -E '^stat::(number_of_executed_units|new_units_added|peak_rss_mb)' "$work/$name/log" | tr '\n' ' '
    echo
    # Undefined behaviour is reported and the run goes on (each place once),
    # so the target's exit status alone would pass it over.
    if grep -q 'runtime error:' "$work/$name/log"; then
      echo "!! $name: undefined behaviour; log in $work/$name/log"
      grep 'runtime error:' "$work/$name/log"
      status=1
    fi
  else
    echo "!! $name failed; log and input in $work/$name"
    tail -n 40 "$work/$name/log"
    status=1
  fi
done
[ $status -eq 0 ] && rm -rf "$work"
exit $status
