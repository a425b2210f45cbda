#!/usr/bin/env bash
# The long soak: the real program under random input through every mode, character and player
# count (tests/long_soak_test.cpp), built with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-sanitize/) and played for SOAK_FRAMES passes (a million unless set). It fails on a
# crash, on any sanitizer report and on sustained growth of the resident size after the warm-up.
# The figures (passes, time, resident size) are printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 3 ] && jobs=3
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANDREL_SANITIZE=ON \
  -DZANDREL_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$jobs" --target long_soak_test
# A small quarantine keeps the sanitizer's own hold on freed memory from reading as growth.
ZANDREL_LONG_SOAK_FRAMES="${SOAK_FRAMES:-1000000}" ZANDREL_LONG_SOAK_SEED="${SOAK_SEED:-7}" \
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=16 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build-sanitize/tests/long_soak_test --gtest_brief=0
