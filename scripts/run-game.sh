#!/usr/bin/env bash
# Sets up the machine for playing (scripts/setup.sh play: no test tools), builds the game without
# its tests and benchmarks and starts it in a window. The build places the programs in
# the repository folder, and they are started from there: data/ (or data.dat) and save.ini are
# kept in the repository folder, beside the programs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" play
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANDREL_TESTS=OFF \
  -DZANDREL_BENCH=OFF >/dev/null
cmake --build "$root/build" -j"$jobs" --target Zandrel ZandrelExclusive
# The folder the build placed the programs in (the repository folder unless configured otherwise).
game_dir=$(sed -n 's/^ZANDREL_GAME_DIR:PATH=//p' "$root/build/CMakeCache.txt")
exec "$root/scripts/play.sh" "${game_dir:-$root}/Zandrel"
