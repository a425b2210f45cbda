#!/usr/bin/env bash
# The long soak: the real program under random input through every mode, character and player
# count (tests/long_soak_test.cpp), built with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-sanitize/) and played for ZANDREL_LONG_SOAK_FRAMES passes (a million here unless set;
# ZANDREL_LONG_SOAK_SEED picks another run). It fails on a crash, on any sanitizer report and on
# sustained growth of the resident size after the warm-up. The figures (passes, time, resident
# size) are printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/checks.sh
. scripts/checks.sh
export ZANDREL_LONG_SOAK_FRAMES="${ZANDREL_LONG_SOAK_FRAMES:-1000000}"
build_sanitized long_soak_test
sanitized --small-quarantine build-sanitize/tests/long_soak_test --gtest_brief=0
