#!/usr/bin/env bash
# Play's checks beyond the normal test run: the random-input soak over every stage table
# (tests/play_soak_test.cpp), the SURVIVAL and crowded-map soaks (tests/survival_soak_test.cpp),
# the end-to-end runs through the frame loop (tests/play_through_test.cpp), the recorded whole
# runs of every mode (tests/recorded_runs_test.cpp, which must end as recorded in this build too)
# and a short run of the long soak (tests/long_soak_test.cpp; the long one is tools/soak.sh),
# built again with AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/) and run side
# by side.
# ZANDREL_SOAK_FRAMES (600 here unless set) sets the frames played per stage and run,
# ZANDREL_SURVIVAL_FRAMES (6000 here unless set) the SURVIVAL soak's, ZANDREL_LONG_SOAK_FRAMES
# (30000 here unless set) the long soak's. The whole runs of every mode (tests/whole_runs_test.cpp)
# run in the normal test run; ZANDREL_WHOLE_RUNS=1 adds them here (slow: every stage is searched
# under the sanitizers).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/checks.sh
. scripts/checks.sh
# Shorter than the tests' own lengths: under the sanitizers every frame costs several times more.
export ZANDREL_SOAK_FRAMES="${ZANDREL_SOAK_FRAMES:-600}"
export ZANDREL_SURVIVAL_FRAMES="${ZANDREL_SURVIVAL_FRAMES:-6000}"
export ZANDREL_LONG_SOAK_FRAMES="${ZANDREL_LONG_SOAK_FRAMES:-30000}"

tests="play_soak_test play_through_test survival_soak_test long_soak_test recorded_runs_test"
[ "${ZANDREL_WHOLE_RUNS:-0}" = 1 ] && tests="$tests whole_runs_test"

echo "== play soak under AddressSanitizer and UndefinedBehaviorSanitizer"
start=$(date +%s)
# shellcheck disable=SC2086
build_sanitized $tests
built=$(date +%s)
logs=build-sanitize/logs
mkdir -p "$logs"
run_one() {
  sanitized --small-quarantine "build-sanitize/tests/$1" --gtest_brief=1 >"$logs/$1.log" 2>&1
}
show_one() { cat "$logs/$1.log"; }
# The programs run side by side, as many at once as there are cores; each one's output is shown
# when it is done, and any failure fails the checks.
failed=0
# shellcheck disable=SC2086
run_side_by_side "$check_jobs" run_one show_one $tests || failed=1
done_at=$(date +%s)
echo "play checks: build $((built - start)) s, run $((done_at - built)) s"
exit "$failed"
