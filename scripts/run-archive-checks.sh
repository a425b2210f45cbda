#!/usr/bin/env bash
# The archive reader's checks beyond the normal test run:
#  1. its tests (tests/archive_*_test.cpp), among them the damaged-archive sweeps, built again
#     with AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/) and run;
#  2. its libFuzzer target (fuzz/), built with clang into build-fuzz/ and run for a bounded time
#     (ARCHIVE_FUZZ_SECONDS, 60 by default) from seeds the packer writes. Skipped, with a note,
#     when clang or its libFuzzer runtime is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/side_by_side.sh
. scripts/side_by_side.sh
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4

tests=$(for f in tests/archive_*_test.cpp; do basename "$f" .cpp; done)

echo "== archive tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANDREL_SANITIZE=ON \
  -DZANDREL_BENCH=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build build-sanitize -j"$jobs" --target $tests
for t in $tests; do
  echo "-- $t"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build-sanitize/tests/$t" --gtest_brief=1
done

echo "== archive fuzzing"
if ! have_libfuzzer; then
  echo "skipped: clang with libFuzzer is not installed"
  exit 0
fi
cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_COMPILER=clang >/dev/null
cmake --build build-fuzz -j"$jobs" --target archive_fuzz archive_fuzz_seeds
rm -rf build-fuzz/seeds build-fuzz/artifacts
mkdir -p build-fuzz/corpus build-fuzz/artifacts
build-fuzz/archive_fuzz_seeds build-fuzz/seeds
build-fuzz/archive_fuzz -max_total_time="${ARCHIVE_FUZZ_SECONDS:-60}" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/ build-fuzz/corpus build-fuzz/seeds
