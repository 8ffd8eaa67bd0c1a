#!/usr/bin/env bash
# Soak test: the bot plays arcade battles one after another in one game
# process, to the natural end of each (no turn limit), and the test reports
# every game's turns, kills, updates and private memory (outside the shared
# libraries), and fails if that memory keeps growing after the warm-up games
# or anything crashes. The scripted window's clock moves as fast as the game
# can update and draw, so play runs several times faster than real time.
#
#   make soak                                   # 30 minutes in build/
#   SOAK_SECONDS=7200 make soak                 # two hours
#   SOAK_GAMES=20 SOAK_SECONDS=0 make soak      # exactly 20 games
#   SOAK_BUILD=build-asan bash tools/soak/run.sh  # under the sanitizers
#   SOAK_UPDATES=1000000 SOAK_SECONDS=0 nice -n 10 make soak   # a million updates
#
# Settings (environment): SOAK_UPDATES (stop once this many updates are
# played), SOAK_SECONDS (default 1800; set 0 for none), SOAK_GAMES (default: no limit), SOAK_TURNS (resign after this
# many turns; default none), SOAK_WARMUP_GAMES (default 3), SOAK_BUILD (the
# build folder, default build), SOAK_LOG (default <build>/soak.log). A game
# under way when a limit is reached is finished.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${SOAK_BUILD:-build}
[[ $build = /* ]] || build="$root/$build"
stage="$build/run/game/bin"
program="$build/tests_game"
log=${SOAK_LOG:-$build/soak.log}

if [[ ! -x $program ]]; then
  echo "soak: $program is missing; build the tests first (make build)" >&2
  exit 1
fi
mkdir -p "$stage"
[[ -e $stage/data ]] || ln -sfn "$root/data" "$stage/data"

export SOAK_SECONDS=${SOAK_SECONDS-1800}
export SOAK_GAMES=${SOAK_GAMES:-0}
export SOAK_UPDATES=${SOAK_UPDATES:-0}
export LIBGL_ALWAYS_SOFTWARE=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

echo "soak: $program, ${SOAK_GAMES/#0/unlimited} games, ${SOAK_UPDATES/#0/unlimited} updates, ${SOAK_SECONDS}s; log in $log"
cd "$stage"
set +e
xvfb-run -a -s "-screen 0 1024x768x24" "$program" --gtest_filter='BotSoak.*' 2>&1 | tee "$log" |
  grep --line-buffered -E '^soak|Failure|FAILED|PASSED|ERROR|runtime error|Zolvan'
status=${PIPESTATUS[0]}
set -e
if grep -qE 'ERROR: AddressSanitizer|runtime error:|Zolvan Runtime Error' "$log"; then
  echo "soak: a sanitizer or runtime report is in $log" >&2
  status=1
fi
grep -E '^soak:' "$log" | tail -1 || true
exit "$status"
