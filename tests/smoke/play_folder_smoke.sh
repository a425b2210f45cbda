#!/usr/bin/env bash
# The game started the way the README starts it (scripts/play.sh, which run-game.sh ends with),
# from another current directory, on a virtual X server with the dummy audio driver:
# - the build placed the program in the folder play.sh starts it from by default;
# - the start-up reads its pictures from data/ beside the program, and once keys have led from the
#   title into ARCADE stage 0, the stage music is read from that same data/;
# - closed, it ends with exit code 0 and leaves save.ini beside the program.
# Reads are seen in the files' access times: each watched file's access time is set into the past
# first, and a read brings it up to date (the test is skipped where the file system keeps no
# access times). Every wait lasts at most ZANDREL_SMOKE_WAIT_S seconds (60 unless set).
# Usage: play_folder_smoke.sh <play.sh> <Zandrel> <make_test_data> <x11_poke> <repository folder>
# Exit code 0 when everything held, 1 when something did not, 77 (skipped) when the X tools are
# missing (and CI is not set) or access times are not kept.
set -u

if [ $# -ne 5 ]; then
  echo "usage: $0 <play.sh> <Zandrel> <make_test_data> <x11_poke> <repository folder>" >&2
  exit 2
fi
# shellcheck source=tests/smoke/smoke_common.sh
. "$(dirname "$0")/smoke_common.sh" || exit 1
play=$(absolute "$1")
zandrel=$(absolute "$2")
make_data=$(absolute "$3")
poke=$(absolute "$4")
repository=$(absolute "$5")

require_tools Xvfb xwininfo

# --- Where the build put the program: the repository folder, where play.sh starts it by default.
if [ "$(dirname "$zandrel")" -ef "$repository" ]; then
  pass "the build placed Zandrel in the repository folder, where play.sh starts it"
else
  fail "the build placed Zandrel in $(dirname "$zandrel"), not in the repository folder $repository"
fi

# --- Access times: set into the past, brought up to date by a read.
atime() { stat -c %X "$1"; }
age() { touch -a -d '2001-01-01 00:00:00' "$1"; }
read_since() { [ "$(atime "$1")" -gt 978307200 ]; }
echo probe >"$work/probe"
age "$work/probe"
cat "$work/probe" >/dev/null
if ! read_since "$work/probe"; then
  echo "SKIP: the file system here keeps no access times"
  exit 77
fi

# --- The program beside its data, started from elsewhere through play.sh.
game="$work/game"
mkdir -p "$game" "$work/elsewhere"
if ! "$make_data" "$game" >"$work/make_test_data.log" 2>&1; then give_up "could not write the test data"; fi
cp "$zandrel" "$game/Zandrel"
title="$game/data/image/Title.png"
music="$game/data/bgm/Stage0.mp3"
[ -f "$title" ] && [ -f "$music" ] || give_up "the test data lacks $title or $music"
age "$title"
age "$music"

start_x_server

cd "$work/elsewhere" || exit 1
"$play" "$game/Zandrel" >"$work/play.log" 2>&1 &
game_pid=$!

wait_window || give_up "no window named \"Zandrel\" within $wait_s s"

if wait_until read_since "$title"; then
  pass "the start-up read data/image/Title.png beside the program"
else
  fail "the start-up did not read data/image/Title.png beside the program"
fi

# X, tapped again and again, leaves the title, picks ARCADE, "1Player" and Apil (the first entry
# of each page); the stage music is read while the wipe covers the screen.
press_on() {
  "$poke" key "$window" x >/dev/null 2>&1
  sleep 0.3
  read_since "$music"
}
if wait_until press_on; then
  pass "the stage music data/bgm/Stage0.mp3 was read beside the program ($waited s of keys)"
else
  fail "the stage music data/bgm/Stage0.mp3 beside the program was not read within $wait_s s"
fi

"$poke" close "$window" >/dev/null 2>&1
if wait_exit "closed"; then
  check_save "beside the program" "$game/save.ini"
  if [ -e "$work/elsewhere/save.ini" ]; then fail "save.ini was written into the starting directory"; fi
fi

[ "$failures" -eq 0 ]
