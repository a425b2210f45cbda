#!/usr/bin/env bash
# Records the whole runs of tests/recordings/ again, then replays them as the test run does.
#   scripts/record-runs.sh                  every run searched and played again by whole_runs_test
#                                           (a few minutes), its recording written over the old one
#   scripts/record-runs.sh --digests-only   the recorded input kept: each recording is replayed and
#                                           its checks and digest are written again, where the
#                                           replay still ends in the recorded save.ini (for a
#                                           change of what the state digest holds)
# A commit that changes a recording says why play changed (see tests/recordings/README.md).
# ZANDREL_RECORD_JOBS (3 by default) sets how many runs play side by side.
# It builds in the repository's build/ folder, the one scripts/run-tests.sh and scripts/run-game.sh
# use, and configures it with the tests on as run-tests.sh does: run-game.sh may have left that
# folder configured without them.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${ZANDREL_RECORD_JOBS:-3}
mode=${1:-}
case "$mode" in
  "" | --digests-only) ;;
  *) echo "usage: $0 [--digests-only]" >&2; exit 2 ;;
esac
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANDREL_TESTS=ON \
  -DZANDREL_BENCH=ON >/dev/null
cmake --build build -j"$jobs" --target whole_runs_test recorded_runs_test
if [ "$mode" = --digests-only ]; then
  ZANDREL_REDIGEST_RUNS=1 ctest --test-dir build -R '^Recordings/' -j"$jobs" --output-on-failure
else
  ZANDREL_RECORD_RUNS="$PWD/tests/recordings" ctest --test-dir build -R '^WholeRuns' -j"$jobs" --output-on-failure
fi
# What the test run checks: every run recorded, and each replay ending as recorded.
ctest --test-dir build -R '^(Recordings/|RecordedRunsTest\.)' -j"$jobs" --output-on-failure
git status --short tests/recordings
