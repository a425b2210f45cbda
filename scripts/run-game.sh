#!/usr/bin/env bash
# Sets up the machine, builds the game and starts it in a window. The game looks for data/
# in the current directory; save.ini is kept beside the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j"$jobs" --target Zandrel ZandrelExclusive
cd "$root"
exec "$root/build/Zandrel"
