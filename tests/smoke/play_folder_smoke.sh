#!/usr/bin/env bash
# The game started the way the README starts it (scripts/play.sh, which run-game.sh ends with),
# from another current directory, on a virtual X server with the dummy audio driver:
# - the build placed the program in the folder play.sh starts it from by default;
# - the start-up reads its pictures from data/ beside the program, and once keys have led from the
#   title into ARCADE stage 0, the stage music is read from that same data/;
# - closed, it ends with exit code 0 and leaves save.ini beside the program.
# Reads are seen in the files' access times: each watched file's access time is set into the past
# first, and a read brings it up to date (the test is skipped where the file system keeps no
# access times). Every wait lasts at most SMOKE_WAIT_S seconds (60 unless set).
# Usage: play_folder_smoke.sh <play.sh> <Zandrel> <make_test_data> <x11_poke> <repository folder>
# Exit code 0 when everything held, 1 when something did not, 77 (skipped) when the X tools are
# missing (and CI is not set) or access times are not kept.
set -u

if [ $# -ne 5 ]; then
  echo "usage: $0 <play.sh> <Zandrel> <make_test_data> <x11_poke> <repository folder>" >&2
  exit 2
fi
here=$(pwd)
absolute() { case "$1" in /*) echo "$1" ;; *) echo "$here/$1" ;; esac; }
play=$(absolute "$1")
zandrel=$(absolute "$2")
make_data=$(absolute "$3")
poke=$(absolute "$4")
repository=$(absolute "$5")

wait_s=${SMOKE_WAIT_S:-60}
case "$wait_s" in '' | *[!0-9]* | 0)
  echo "SMOKE_WAIT_S must be a whole number of seconds above 0, not \"$wait_s\"" >&2
  exit 2
  ;;
esac

for tool in Xvfb xwininfo; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    if [ -n "${CI:-}" ]; then
      echo "FAILED: $tool is not installed, and on CI this test must run (see scripts/setup.sh)"
      exit 1
    fi
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

now_ms() { date +%s%3N; }
started_ms=$(now_ms)
seconds_since() { awk -v d=$(($(now_ms) - $1)) 'BEGIN {printf "%.1f", d / 1000}'; }

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  if [ -n "$game_pid" ]; then kill -KILL "$game_pid" 2>/dev/null; fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
pass() { echo "ok [$(seconds_since "$started_ms") s]: $*"; }
fail() {
  echo "FAILED [$(seconds_since "$started_ms") s]: $*"
  failures=$((failures + 1))
  for log in "$work"/*.log; do
    [ -f "$log" ] || continue
    echo "--- $(basename "$log"):"
    cat "$log"
  done
}
give_up() {
  fail "$*"
  exit 1
}

# wait_until <command...>: runs the command every 0.2 s until it succeeds or SMOKE_WAIT_S seconds
# have passed, or, with the program running, until it has ended.
waited=0
wait_until() {
  local from deadline
  from=$(now_ms)
  deadline=$((from + wait_s * 1000))
  while :; do
    if "$@"; then
      waited=$(seconds_since "$from")
      return 0
    fi
    if [ -n "$game_pid" ] && ! kill -0 "$game_pid" 2>/dev/null; then break; fi
    [ "$(now_ms)" -ge "$deadline" ] && break
    sleep 0.2
  done
  waited=$(seconds_since "$from")
  return 1
}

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

Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_until test -s "$work/display" || give_up "the virtual X server did not start within $wait_s s"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
wait_until xwininfo -root >/dev/null 2>&1 || give_up "the virtual X server on $DISPLAY did not answer"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
unset WAYLAND_DISPLAY

cd "$work/elsewhere" || exit 1
"$play" "$game/Zandrel" >"$work/play.log" 2>&1 &
game_pid=$!

shown_window() {
  local id
  id=$(xwininfo -name Zandrel 2>/dev/null |
    awk '/Window id:/ {id=$4} /Map State: IsViewable/ {shown=1} END {if (shown) print id}')
  [ -n "$id" ] && echo "$id"
}
window=""
if wait_until shown_window >/dev/null; then window=$(shown_window); fi
[ -n "$window" ] || give_up "no window named \"Zandrel\" within $wait_s s"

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
ended() { ! kill -0 "$game_pid" 2>/dev/null; }
if wait_until ended; then
  wait "$game_pid"
  code=$?
  game_pid=""
  if [ "$code" -eq 0 ]; then pass "closed: exit code 0"; else fail "closed: exit code $code"; fi
  size=$(stat -c %s "$game/save.ini" 2>/dev/null || echo "no")
  if [ "$size" = 904 ]; then pass "save.ini beside the program is 904 bytes"; else fail "save.ini: $size bytes"; fi
  if [ -e "$work/elsewhere/save.ini" ]; then fail "save.ini was written into the starting directory"; fi
else
  fail "still running $waited s after the close"
fi

[ "$failures" -eq 0 ]
