#!/usr/bin/env bash
# The picture and sound decoders' libFuzzer targets (fuzz/): png_fuzz, jpeg_fuzz, wav_fuzz and
# mp3_fuzz, built with clang into build-fuzz/ and each run for a bounded time
# (ZANDREL_DECODER_FUZZ_SECONDS, 20 by default; set it higher for a longer hunt, e.g.
# ZANDREL_DECODER_FUZZ_SECONDS=600) from seeds the test-data writers make. A target's corpus is
# kept in build-fuzz/corpus-<kind>/ between runs; a crash, leak or failed check fails the checks
# with the input saved in build-fuzz/artifacts/. Skipped, with a note, when clang or its libFuzzer
# runtime is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/checks.sh
. scripts/checks.sh
seconds="${ZANDREL_DECODER_FUZZ_SECONDS:-20}"

echo "== decoder fuzzing"
if ! have_libfuzzer; then
  echo "skipped: clang with libFuzzer is not installed"
  exit 0
fi
kinds="png jpeg wav mp3"
# shellcheck disable=SC2046
build_fuzz decoder_fuzz_seeds $(for k in $kinds; do echo "${k}_fuzz"; done)
rm -rf build-fuzz/decoder-seeds
mkdir -p build-fuzz/artifacts
build-fuzz/decoder_fuzz_seeds build-fuzz/decoder-seeds
fuzz_one() {
  local k=$1
  mkdir -p "build-fuzz/corpus-$k"
  # The decoders may allocate up to their picture and sound limits (256 MB for the largest
  # picture), well under the memory cap.
  "build-fuzz/${k}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/${k}-" \
    "build-fuzz/corpus-$k" "build-fuzz/decoder-seeds/$k" >"build-fuzz/${k}_fuzz.log" 2>&1
}
show_one() { tail -n 40 "build-fuzz/${1}_fuzz.log"; }
# The targets run side by side, as many at once as there are cores (up to four); each one's output
# is shown when it is done, and any finding fails the checks.
for k in $kinds; do echo "-- ${k}_fuzz for ${seconds} s"; done
# shellcheck disable=SC2086
run_side_by_side "$check_jobs" fuzz_one show_one $kinds
