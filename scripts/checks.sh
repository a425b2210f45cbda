# shellcheck shell=bash
# Helpers the check scripts (scripts/run-*-checks.sh, tools/soak.sh) source, from the repository
# folder.

# The job count of builds and side-by-side runs: one per core, at most four, so that the checks
# leave room on a shared machine.
check_jobs=$(nproc 2>/dev/null || echo 2)
[ "$check_jobs" -gt 4 ] && check_jobs=4

# build_sanitized <target>...: builds the targets with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/.
build_sanitized() {
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANDREL_SANITIZE=ON \
    -DZANDREL_TESTS=ON -DZANDREL_BENCH=OFF >/dev/null
  cmake --build build-sanitize -j"$check_jobs" --target "$@"
}

# build_fuzz <target>...: builds fuzz targets (fuzz/) with clang into build-fuzz/.
build_fuzz() {
  cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
  cmake --build build-fuzz -j"$check_jobs" --target "$@"
}

# sanitized [--small-quarantine] <command>...: runs a sanitized program so that a leak is reported
# and any report fails it, with the stack shown. A small quarantine keeps the sanitizer's own hold
# on freed memory from reading as growth in long runs.
sanitized() {
  local asan=detect_leaks=1:abort_on_error=1
  if [ "$1" = --small-quarantine ]; then
    asan=$asan:quarantine_size_mb=16
    shift
  fi
  ASAN_OPTIONS=$asan UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 "$@"
}

# Whether clang++ with its libFuzzer runtime is installed.
have_libfuzzer() {
  command -v clang++ >/dev/null 2>&1 &&
    echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
      clang++ -x c++ -fsanitize=fuzzer -o /dev/null - >/dev/null 2>&1
}

# run_side_by_side <at once> <run> <show> <item>...: runs "<run> <item>" for every item, at most
# <at once> of them at a time; when all are done, says for each whether it passed and calls
# "<show> <item>" to show its output. Fails when any of them failed.
run_side_by_side() {
  local most=$1 run=$2 show=$3
  shift 3
  local pids=() names=() item i status failed=0
  for item in "$@"; do
    while [ "$(jobs -rp | wc -l)" -ge "$most" ]; do sleep 1; done
    "$run" "$item" &
    pids+=($!)
    names+=("$item")
  done
  for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then status=passed; else status=FAILED; failed=1; fi
    echo "-- ${names[$i]}: $status"
    "$show" "${names[$i]}"
  done
  return "$failed"
}
