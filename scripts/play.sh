#!/usr/bin/env bash
# Starts a built program from its own folder, the folder that holds data/ (or data.dat) and
# save.ini: the program reads data/ from the current directory at start-up, and the stage music
# and save.ini from its own folder, so both must be the same.
# Usage: play.sh [program]   (default: Zandrel in the repository folder, where the build puts it)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program="${1:-$root/Zandrel}"
if [ ! -x "$program" ]; then
  echo "no program at $program (build it with ./scripts/run-game.sh)" >&2
  exit 1
fi
cd "$(dirname "$program")"
exec "./$(basename "$program")"
