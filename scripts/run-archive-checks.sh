#!/usr/bin/env bash
# The archive reader's checks beyond the normal test run:
#  1. its tests (tests/archive_*_test.cpp), among them the damaged-archive sweeps, built again
#     with AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/) and run;
#  2. its libFuzzer target (fuzz/), built with clang into build-fuzz/ and run for a bounded time
#     (ZANDREL_ARCHIVE_FUZZ_SECONDS, 60 by default) from seeds the packer writes. Skipped, with a
#     note, when clang or its libFuzzer runtime is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/checks.sh
. scripts/checks.sh

tests=$(for f in tests/archive_*_test.cpp; do basename "$f" .cpp; done)

echo "== archive tests under AddressSanitizer and UndefinedBehaviorSanitizer"
# shellcheck disable=SC2086
build_sanitized $tests
for t in $tests; do
  echo "-- $t"
  sanitized "build-sanitize/tests/$t" --gtest_brief=1
done

echo "== archive fuzzing"
if ! have_libfuzzer; then
  echo "skipped: clang with libFuzzer is not installed"
  exit 0
fi
build_fuzz archive_fuzz archive_fuzz_seeds
rm -rf build-fuzz/seeds build-fuzz/artifacts
mkdir -p build-fuzz/corpus build-fuzz/artifacts
build-fuzz/archive_fuzz_seeds build-fuzz/seeds
build-fuzz/archive_fuzz -max_total_time="${ZANDREL_ARCHIVE_FUZZ_SECONDS:-60}" -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/ build-fuzz/corpus \
  build-fuzz/seeds
