#!/usr/bin/env bash
# scripts/record-runs.sh after scripts/run-game.sh: run-game.sh configures build/ with the tests
# off, and a configure that does not name ZANDREL_TESTS keeps that value from the cache, so a
# script that relies on the default finds no test targets to build.
#
# The script runs from a copy of the repository's scripts/ in a scratch folder, with stand-ins for
# cmake, ctest and git that keep a cache as CMake does (a -D value is kept until another is
# given) and refuse to build a test target while the cache has the tests off. So it is the
# script's own configure line that is judged, in a second, without building the game.
#   record_runs_script_test.sh <repository>
set -euo pipefail
repo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root/scripts" "$work/bin"
cp "$repo/scripts/record-runs.sh" "$work/root/scripts/"

cat >"$work/bin/cmake" <<'EOF'
#!/usr/bin/env bash
# Configure: -B <folder> with -DNAME=VALUE settings, kept in <folder>/cache as CMake keeps them.
# Build: --build <folder> --target <names>, refused for a test target while the tests are off.
echo "cmake $*" >>"$STAND_IN_LOG"
if [ "$1" = --build ]; then
  folder=$2
  tests=$(sed -n 's/^ZANDREL_TESTS=//p' "$folder/cache" 2>/dev/null)
  targets=0
  for a in "$@"; do
    [ "$a" = --target ] && { targets=1; continue; }
    if [ "$targets" = 1 ] && [[ "$a" == *_test ]] && [ "$tests" != ON ]; then
      echo "ninja: error: unknown target '$a'" >&2
      exit 1
    fi
  done
  exit 0
fi
folder=""
prev=""
for a in "$@"; do
  [ "$prev" = -B ] && folder=$a
  prev=$a
done
mkdir -p "$folder"
touch "$folder/cache"
for a in "$@"; do
  case "$a" in
    -D*=*)
      setting=${a#-D}
      name=${setting%%=*}
      grep -v "^$name=" "$folder/cache" >"$folder/cache.new" || true
      echo "$setting" >>"$folder/cache.new"
      mv "$folder/cache.new" "$folder/cache"
      ;;
  esac
done
EOF
printf '#!/usr/bin/env bash\necho "ctest $*" >>"$STAND_IN_LOG"\n' >"$work/bin/ctest"
printf '#!/usr/bin/env bash\nexit 0\n' >"$work/bin/git"
chmod +x "$work/bin/"*
export STAND_IN_LOG="$work/log"
export PATH="$work/bin:$PATH"

# build/ as scripts/run-game.sh leaves it.
mkdir -p "$work/root/build"
printf 'ZANDREL_TESTS=OFF\nZANDREL_BENCH=OFF\n' >"$work/root/build/cache"

status=0
for mode in "" --digests-only; do
  : >"$STAND_IN_LOG"
  if ! "$work/root/scripts/record-runs.sh" $mode >"$work/out" 2>&1; then
    echo "FAIL: record-runs.sh ${mode:-(recording)} after run-game.sh's configure:"
    cat "$work/out"
    status=1
    continue
  fi
  # It replays in the folder it built: build/ of the repository.
  if ! grep -q "^ctest --test-dir build " "$STAND_IN_LOG"; then
    echo "FAIL: record-runs.sh ${mode:-(recording)} ran no test in build/:"
    cat "$STAND_IN_LOG"
    status=1
  fi
done
[ "$status" = 0 ] && echo "record-runs.sh builds and replays in build/ after run-game.sh's configure"
exit "$status"
