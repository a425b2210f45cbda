# Helpers the check scripts source.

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
