#!/usr/bin/env bash
# The real programs on a virtual X server, with the dummy audio driver, run from a folder that
# holds the stand-in data/ tree:
# - Zandrel opens a 640 x 480 window titled "Zandrel" with the program's icon, and what it shows
#   is not one flat colour;
# - Escape does not end it;
# - asked to close the way the window's close button asks, it ends with exit code 0 and leaves a
#   904-byte save.ini beside the program;
# - a termination signal ends it the same way, also while its window has lost the focus;
# - ZandrelExclusive covers the whole screen and ends the same way.
# Usage: desktop_smoke.sh <Zandrel> <ZandrelExclusive> <make_test_data> <x11_poke>
# Exit code 0 when everything held, 1 when something did not, 77 (skipped) when the virtual X
# server or the X tools are not installed (scripts/setup.sh installs them).
set -u

if [ $# -ne 4 ]; then
  echo "usage: $0 <Zandrel> <ZandrelExclusive> <make_test_data> <x11_poke>" >&2
  exit 2
fi
zandrel=$1
exclusive=$2
make_data=$3
poke=$4
here=$(pwd)

for tool in Xvfb xwininfo xprop import identify; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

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
pass() { echo "ok: $*"; }
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# A virtual screen on a free display number.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "FAILED: the virtual X server did not start"
  cat "$work/xvfb.log"
  exit 1
fi
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
unset WAYLAND_DISPLAY

# The programs are copied beside the data, so that save.ini (kept in the program's folder) lands
# there too.
game="$work/game"
mkdir -p "$game"
if ! "$make_data" "$game"; then
  echo "FAILED: could not write the test data"
  exit 1
fi
cp "$zandrel" "$game/Zandrel"
cp "$exclusive" "$game/ZandrelExclusive"
cd "$game" || exit 1

# start <program>: starts it in the background with no save.ini beside it.
start() {
  rm -f save.ini
  "./$1" >"$work/$1.log" 2>&1 &
  game_pid=$!
}

# find_window: prints the id of the window named "Zandrel" once it is shown, waiting up to 15 s.
find_window() {
  local id
  for _ in $(seq 150); do
    id=$(xwininfo -name Zandrel 2>/dev/null |
      awk '/Window id:/ {id=$4} /Map State: IsViewable/ {shown=1} END {if (shown) print id}')
    if [ -n "$id" ]; then
      echo "$id"
      return
    fi
    kill -0 "$game_pid" 2>/dev/null || return
    sleep 0.1
  done
}

# running <what>: checks that the program has not ended.
running() {
  if kill -0 "$game_pid" 2>/dev/null; then pass "$1: still running"; else fail "$1: the program ended"; fi
}

# finish <how>: waits up to 10 s for the program to end, then checks its exit code and save.ini.
finish() {
  local how=$1 code size
  for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$game_pid" 2>/dev/null; then
    fail "$how: still running 10 s later"
    kill -KILL "$game_pid"
    wait "$game_pid" 2>/dev/null
    game_pid=""
    return
  fi
  wait "$game_pid"
  code=$?
  game_pid=""
  if [ "$code" -eq 0 ]; then pass "$how: exit code 0"; else fail "$how: exit code $code"; fi
  size=$(stat -c %s save.ini 2>/dev/null || echo "no")
  if [ "$size" = 904 ]; then pass "$how: save.ini is 904 bytes"; else fail "$how: save.ini: $size bytes"; fi
}

# geometry <id>: prints "x y width height" of a window.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
                           /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

# --- Zandrel: the window, its picture, Escape, the close button.
start Zandrel
window=$(find_window)
if [ -z "$window" ]; then
  fail "Zandrel opened no window named \"Zandrel\""
  cat "$work/Zandrel.log"
else
  pass "Zandrel opened a window named \"Zandrel\""
  xprop -id "$window" WM_NAME _NET_WM_NAME >"$work/title"
  if grep -q '^WM_NAME(STRING) = "Zandrel"$' "$work/title" &&
    grep -q '^_NET_WM_NAME(UTF8_STRING) = "Zandrel"$' "$work/title"; then
    pass "the window's title is \"Zandrel\""
  else
    fail "the window's title: $(cat "$work/title")"
  fi
  size=$(geometry "$window" | awk '{print $3 "x" $4}')
  if [ "$size" = 640x480 ]; then pass "the window is 640 x 480"; else fail "the window is $size"; fi
  if xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (32 x 32)'; then
    pass "the window has the program's icon"
  else
    fail "the window has no icon"
  fi

  # The title screen comes after the credit picture (one flat colour) and the loading: wait for
  # a picture of more than one colour.
  colours=0
  for _ in $(seq 40); do
    if import -window "$window" "$work/screen.png" 2>/dev/null; then
      colours=$(identify -format '%k' "$work/screen.png" 2>/dev/null)
      case "$colours" in '' | *[!0-9]*) colours=0 ;; esac
      [ "$colours" -gt 1 ] && break
    fi
    sleep 0.5
  done
  [ -f "$work/screen.png" ] && cp "$work/screen.png" "$here/desktop_smoke_screen.png"
  if [ "$colours" -gt 1 ]; then
    pass "the window shows a picture ($colours colours)"
  else
    fail "the window shows $colours colour(s) only (see $here/desktop_smoke_screen.png)"
  fi

  for _ in 1 2 3; do "$poke" key "$window" Escape; done
  sleep 1
  running "after Escape"
  "$poke" close "$window"
fi
finish "close button"

# --- Zandrel: a termination signal, once running and once with the focus elsewhere.
start Zandrel
window=$(find_window)
sleep 0.5
kill -TERM "$game_pid"
finish "termination signal"

start Zandrel
window=$(find_window)
if [ -n "$window" ]; then
  "$poke" focus-out "$window"
  sleep 1
  running "after losing the focus"
fi
kill -TERM "$game_pid"
finish "termination signal while the focus is elsewhere"

# --- ZandrelExclusive: the whole screen.
start ZandrelExclusive
window=$(find_window)
if [ -z "$window" ]; then
  fail "ZandrelExclusive opened no window named \"Zandrel\""
  cat "$work/ZandrelExclusive.log"
else
  where=$(geometry "$window")
  if [ "$where" = "0 0 1024 768" ]; then
    pass "ZandrelExclusive covers the screen"
  else
    fail "ZandrelExclusive's window is at $where, not over the whole 1024 x 768 screen"
  fi
  "$poke" close "$window"
fi
finish "ZandrelExclusive's close button"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
