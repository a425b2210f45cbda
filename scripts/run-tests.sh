#!/usr/bin/env bash
# Sets up the machine with everything (scripts/setup.sh test), builds everything and runs every
# test. The tests and benchmarks are asked for by name: the same build folder may have been
# configured without them by scripts/run-game.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh test
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANDREL_TESTS=ON \
  -DZANDREL_BENCH=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
# The archive reader's tests under the sanitizers, and its fuzz target for a minute.
./scripts/run-archive-checks.sh
# The picture and sound decoders' fuzz targets, briefly each.
./scripts/run-decoder-checks.sh
# Play's random-input soak and end-to-end runs under the sanitizers.
./scripts/run-play-checks.sh
