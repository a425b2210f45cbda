#!/usr/bin/env bash
# The real programs on a virtual X server, with the dummy audio driver, run from a folder that
# holds the game's own pictures (make_pictures) over the stand-in data/ tree (its sounds):
# - Zandrel opens a 640 x 480 window titled "Zandrel" with the program's icon, and shows the
#   title picture;
# - Escape does not end it (and, like any key, moves the title screen on);
# - asked to close the way the window's close button asks, it ends with exit code 0 and leaves a
#   904-byte save.ini beside the program;
# - a termination signal ends it the same way, also while its window has lost the focus, and
#   while the focus is elsewhere the game stands still;
# - ZandrelExclusive covers the whole screen and ends the same way;
# - all the while neither prints anything, and started without data, with a cut PNG or with a
#   read-only save.ini, Zandrel runs and ends as ever and says on standard error what is wrong
#   (without data, in one line; for the read-only save.ini, already at start-up).
# Every wait lasts at most ZANDREL_SMOKE_WAIT_S seconds (60 unless set), so a slow machine only
# takes longer; nothing is timed by a fixed pause alone.
# Usage: desktop_smoke.sh <Zandrel> <ZandrelExclusive> <make_test_data> <x11_poke> <make_pictures>
# Exit code 0 when everything held, 1 when something did not, 77 (skipped) when the virtual X
# server or the X tools are not installed (scripts/setup.sh installs them) and CI is not set; on
# CI their absence is a failure, since there the test must run.
set -u

if [ $# -ne 5 ]; then
  echo "usage: $0 <Zandrel> <ZandrelExclusive> <make_test_data> <x11_poke> <make_pictures>" >&2
  exit 2
fi
# shellcheck source=tests/smoke/smoke_common.sh
. "$(dirname "$0")/smoke_common.sh" || exit 1
zandrel=$(absolute "$1")
exclusive=$(absolute "$2")
make_data=$(absolute "$3")
poke=$(absolute "$4")
make_pictures=$(absolute "$5")

require_tools Xvfb xwininfo xprop import identify convert
start_x_server

# The programs are copied beside the data, so that save.ini (kept in the program's folder) lands
# there too.
game="$work/game"
mkdir -p "$game"
if ! "$make_data" "$game" >"$work/make_test_data.log" 2>&1; then
  give_up "could not write the test data"
fi
if ! "$make_pictures" "$game/data" >"$work/make_pictures.log" 2>&1; then
  give_up "could not write the game's pictures"
fi
cp "$zandrel" "$game/Zandrel"
cp "$exclusive" "$game/ZandrelExclusive"
cd "$game" || exit 1

# start <program>: starts it in the background with no save.ini beside it, logging into a file of
# its own for each run.
runs=0
start() {
  rm -f save.ini
  runs=$((runs + 1))
  "./$1" >"$work/run$runs-$1.log" 2>&1 &
  game_pid=$!
  run_started_ms=$(now_ms)
  echo "run $runs: $1 started (pid $game_pid)"
}

# find_window <program>: sets window to the id of the shown window, or reports it missing.
find_window() {
  if wait_window; then
    pass "$1 opened a window named \"Zandrel\" (after $(seconds_since "$run_started_ms") s)"
    return 0
  fi
  fail "$1 opened no window named \"Zandrel\" within $wait_s s"
  return 1
}

# screenshot <file>: the window's picture; fails when it cannot be taken.
screenshot() { import -window "$window" "$1" 2>/dev/null; }

# pixel <file> <x> <y>: the colour of one pixel as "r,g,b".
pixel() { convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)],%[fx:int(255*p{'"$2,$3"'}.g)],%[fx:int(255*p{'"$2,$3"'}.b)]' info: 2>/dev/null; }

# shows_title: takes a screenshot and succeeds when the title picture is on it: the blue band
# behind the name with its gold edge, and the white the title screen shows through the
# picture's empty lower part. The credit picture shown during the loading has none of these at
# those places, so this also proves the frame loop is running.
seen=""
shows_title() {
  screenshot "$work/screen.png" || return 1
  seen="$(pixel "$work/screen.png" 5 130) $(pixel "$work/screen.png" 5 65) $(pixel "$work/screen.png" 320 440)"
  [ "$seen" = "40,60,140 250,210,90 255,255,255" ]
}

# wait_picture <what>: waits for the title picture.
wait_picture() {
  if wait_until shows_title; then
    pass "$1: the window shows the title picture (after $waited s)"
    return 0
  fi
  [ -f "$work/screen.png" ] && cp "$work/screen.png" "$here/desktop_smoke_screen.png"
  fail "$1: the window does not show the title picture after $waited s: band, edge, ground" \
    "are $seen (see $here/desktop_smoke_screen.png)"
  return 1
}

# running <what>: checks that the program has not ended.
running() {
  if kill -0 "$game_pid" 2>/dev/null; then pass "$1: still running"; else fail "$1: the program ended"; fi
}

# finish <how>: waits for the program to end, then checks its exit code and save.ini.
finish() { wait_exit "$1" && check_save "$1" save.ini; }

# geometry <id>: prints "x y width height" of a window.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
                           /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

# context_switches: how often the program's main thread has given up the processor by itself
# (waiting, sleeping) so far.
context_switches() { awk '/^voluntary_ctxt_switches:/ {print $2}' "/proc/$game_pid/status" 2>/dev/null; }

# switches_over_2s: prints how often the main thread waited during the next two seconds.
switches_over_2s() {
  local before after
  before=$(context_switches)
  sleep 2
  after=$(context_switches)
  case "$before$after" in '' | *[!0-9]*) echo "?" ;; *) echo $((after - before)) ;; esac
}

# --- Zandrel: the window, its picture, Escape, the close button.
start Zandrel
if find_window Zandrel; then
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

  # The title screen comes after the credit picture (one flat colour) and the loading.
  wait_picture "Zandrel"
  [ -f "$work/screen.png" ] && cp "$work/screen.png" "$here/desktop_smoke_screen.png"

  # Escape pauses and never quits; on the title screen, like any key, it moves on to the menu.
  # The title's prompt blinks, so every look the title has by itself is collected first (over
  # more than one blink), and what follows Escape must be none of them.
  : >"$work/title_looks"
  title_from=$(now_ms)
  while [ $(($(now_ms) - title_from)) -lt 2000 ]; do
    screenshot "$work/title.png" && identify -format '%#\n' "$work/title.png" >>"$work/title_looks"
    sleep 0.1
  done
  "$poke" key "$window" Escape
  # The screen must move on; how soon is no rule of the game, so the wait is the bounded one of
  # every other check (a busy machine only makes it longer).
  moved_on() {
    screenshot "$work/after_escape.png" &&
      ! grep -qxF "$(identify -format '%#' "$work/after_escape.png")" "$work/title_looks"
  }
  if [ ! -s "$work/title_looks" ]; then
    fail "no screenshot could be taken before Escape"
  elif wait_until moved_on; then
    pass "after Escape the screen has moved on from the title (after $waited s;" \
      "$(sort -u "$work/title_looks" | wc -l) look(s) of it seen before)"
  else
    fail "$waited s after Escape the screen still shows the title, or no screenshot could be taken" \
      "($(sort -u "$work/title_looks" | wc -l) look(s) of it seen before)"
  fi
  # Escape never quits: the program is still there a while later.
  sleep 2
  running "2 s after the check of Escape"
  "$poke" close "$window"
fi
finish "close button"

# --- Zandrel: a termination signal once the frame loop is running.
start Zandrel
if find_window Zandrel; then wait_picture "before the termination signal"; fi
kill -TERM "$game_pid"
finish "termination signal"

# --- Zandrel: the focus elsewhere stops the game; a termination signal still ends it.
start Zandrel
if find_window Zandrel && wait_picture "before losing the focus"; then
  active=$(switches_over_2s)
  "$poke" focus-out "$window"
  sleep 0.5
  frozen=$(switches_over_2s)
  running "after losing the focus"
  # A running game waits about 60 times a second between frames and more for the X server; a
  # standing one wakes about 10 times a second. The margin is wide for a busy machine.
  if [ "$active" != "?" ] && [ "$frozen" != "?" ] && [ $((frozen * 3)) -lt "$active" ]; then
    pass "without the focus the game stands still ($active waits in 2 s before, $frozen after)"
  else
    fail "without the focus the game still runs ($active waits in 2 s before, $frozen after)"
  fi
fi
kill -TERM "$game_pid"
finish "termination signal while the focus is elsewhere"

# --- ZandrelExclusive: the whole screen.
start ZandrelExclusive
if find_window ZandrelExclusive; then
  where=$(geometry "$window")
  if [ "$where" = "0 0 1024 768" ]; then
    pass "ZandrelExclusive covers the screen"
  else
    fail "ZandrelExclusive's window is at $where, not over the whole 1024 x 768 screen"
  fi
  "$poke" close "$window"
fi
finish "ZandrelExclusive's close button"

# --- What the player is told on standard error: nothing when all is well, one line for each
# problem, and the game runs on.
quiet=1
for log in "$work"/run*.log; do
  if [ -s "$log" ]; then
    quiet=0
    fail "with everything in place, $(basename "$log") is not empty: $(head -c 300 "$log")"
  fi
done
[ "$quiet" = 1 ] && pass "with everything in place, the programs printed nothing"

# told <name> <folder> <expected file> [at start-up]: runs Zandrel from its folder until its window
# shows, closes it, and compares its standard error with the expected lines. With "at start-up",
# the lines must already be there while the title picture shows, before anything is played or
# saved, and the program still running.
told() {
  local name=$1 folder=$2 expected=$3 early=${4:-}
  runs=$((runs + 1))
  (cd "$folder" && exec ./Zandrel) >"$work/run$runs-$name.out" 2>"$work/$name.err" &
  game_pid=$!
  run_started_ms=$(now_ms)
  echo "run $runs: Zandrel with $name started (pid $game_pid)"
  if find_window "Zandrel with $name"; then
    if [ -n "$early" ] && wait_picture "$name"; then
      if cmp -s "$expected" "$work/$name.err" && kill -0 "$game_pid" 2>/dev/null; then
        pass "$name: standard error says what is wrong at start-up, while the title shows"
      else
        fail "$name: while the title shows, standard error differs from what was expected:" \
          "$(diff "$expected" "$work/$name.err" | head -n 20)"
      fi
    fi
    "$poke" close "$window"
  fi
  wait_exit "$name"
  if cmp -s "$expected" "$work/$name.err"; then
    pass "$name: standard error says what is wrong ($(wc -l <"$work/$name.err") line(s))"
  else
    fail "$name: standard error differs from what was expected:" \
      "$(diff "$expected" "$work/$name.err" | head -n 20)"
  fi
}

# No data beside the program, which is started from its own folder: one line, where the game
# looked and how to start it (the folder quoted for the shell; its name holds a space), and none
# for each file it then does not find.
nodata="$work/no data"
mkdir -p "$nodata"
cp "$zandrel" "$nodata/Zandrel"
nodata=$(cd "$nodata" && pwd -P)
echo "Zandrel: neither data/ nor data.dat is in $nodata, where the game looks for its pictures" \
  "and sounds: it runs without them. Start it from its own folder, with data/ or data.dat beside" \
  "it, as the README says: ./scripts/play.sh in the repository, or cd '$nodata/' && ./Zandrel" \
  >"$work/nodata.expected"
told "no data" "$nodata" "$work/nodata.expected"
# The command it suggests works as it is printed.
suggested=$(sed -e 's/.*, or //' "$work/no data.err")
if [ "$(bash -c "${suggested% && ./Zandrel} && pwd -P" 2>&1)" = "$nodata" ]; then
  pass "the suggested command enters the program's folder"
else
  fail "the suggested command does not enter the program's folder: $suggested"
fi

# A copy of the game's folder with one thing wrong.
# copy_game <name>: prints the folder of a fresh copy, without a save.ini.
copy_game() {
  cp -r "$game" "$work/$1"
  rm -f "$work/$1/save.ini"
  (cd "$work/$1" && pwd -P)
}

cutpng=$(copy_game cutpng)
title="$cutpng/data/image/Title.png"
truncate -s $(($(stat -c %s "$title") / 2)) "$title"
echo "Zandrel: could not load picture $title: the PNG is cut short" >"$work/cutpng.expected"
told "a cut PNG" "$cutpng" "$work/cutpng.expected"

readonly_save=$(copy_game readonly)
head -c 904 /dev/zero >"$readonly_save/save.ini"
chmod 0444 "$readonly_save/save.ini"
echo "Zandrel: $readonly_save/save.ini is read-only: progress will not be saved" \
  >"$work/readonly.expected"
told "a read-only save.ini" "$readonly_save" "$work/readonly.expected" "at start-up"
if cmp -s "$readonly_save/save.ini" <(head -c 904 /dev/zero); then
  pass "the read-only save.ini was left as it was"
else
  fail "the read-only save.ini was changed"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed after $(seconds_since "$started_ms") s"
  exit 1
fi
echo "all checks passed in $(seconds_since "$started_ms") s"
