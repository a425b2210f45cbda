#!/usr/bin/env bash
# Play's checks beyond the normal test run: the random-input soak over every stage table
# (tests/play_soak_test.cpp), the SURVIVAL and crowded-map soaks (tests/survival_soak_test.cpp)
# the end-to-end runs through the frame loop (tests/play_through_test.cpp), the recorded whole
# runs of every mode (tests/recorded_runs_test.cpp, which must end as recorded in this build too)
# and a short run of the long soak (tests/long_soak_test.cpp; the long one is tools/soak.sh),
# built again with AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/) and run side
# by side.
# PLAY_SOAK_FRAMES (600 by default) sets the frames played per stage and run under the
# sanitizers, PLAY_SURVIVAL_FRAMES (6000 by default) the SURVIVAL soak's, PLAY_LONG_SOAK_FRAMES
# (30000 by default) the long soak's. The searched whole runs (tests/whole_runs_test.cpp) run in
# the normal test run; PLAY_WHOLE_RUNS=1 adds them here (slow: every stage is searched under the
# sanitizers).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/side_by_side.sh
. scripts/side_by_side.sh
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4

tests="play_soak_test play_through_test survival_soak_test long_soak_test recorded_runs_test"
[ "${PLAY_WHOLE_RUNS:-0}" = 1 ] && tests="$tests whole_runs_test"

echo "== play soak under AddressSanitizer and UndefinedBehaviorSanitizer"
start=$(date +%s)
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANDREL_SANITIZE=ON \
  -DZANDREL_BENCH=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build build-sanitize -j"$jobs" --target $tests
built=$(date +%s)
logs=build-sanitize/logs
mkdir -p "$logs"
run_one() {
  ZANDREL_SOAK_FRAMES="${PLAY_SOAK_FRAMES:-600}" ZANDREL_SURVIVAL_FRAMES="${PLAY_SURVIVAL_FRAMES:-6000}" \
  ZANDREL_LONG_SOAK_FRAMES="${PLAY_LONG_SOAK_FRAMES:-30000}" \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=16 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build-sanitize/tests/$1" --gtest_brief=1 >"$logs/$1.log" 2>&1
}
show_one() { cat "$logs/$1.log"; }
# The programs run side by side, as many at once as there are cores; each one's output is shown
# when it is done, and any failure fails the checks.
failed=0
# shellcheck disable=SC2086
run_side_by_side "$jobs" run_one show_one $tests || failed=1
done_at=$(date +%s)
echo "play checks: build $((built - start)) s, run $((done_at - built)) s"
exit "$failed"
