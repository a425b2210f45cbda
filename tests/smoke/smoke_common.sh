# shellcheck shell=bash disable=SC2034  # what it sets is read by the tests that source it
# What the desktop smoke tests share: the bounded waits, the report of each check, a virtual X
# server, the look for the game's window and the checks of how the program ended. Sourced by each test after it has read its arguments;
# it leaves the current directory as it found it.

here=$(pwd)
# absolute <path>: the path, made absolute against the folder the test was started in (the
# programs are run from another folder).
absolute() { case "$1" in /*) echo "$1" ;; *) echo "$here/$1" ;; esac; }

wait_s=${ZANDREL_SMOKE_WAIT_S:-60}
case "$wait_s" in '' | *[!0-9]* | 0)
  echo "ZANDREL_SMOKE_WAIT_S must be a whole number of seconds above 0, not \"$wait_s\"" >&2
  exit 2
  ;;
esac

# require_tools <tool>...: skips the test (exit 77) when one is missing, except on CI, where the
# test must run and their absence is a failure.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 && continue
    if [ -n "${CI:-}" ]; then
      echo "FAILED: $tool is not installed, and on CI this test must run (see scripts/setup.sh)"
      exit 1
    fi
    echo "SKIP: $tool is not installed"
    exit 77
  done
}

now_ms() { date +%s%3N; }
started_ms=$(now_ms)
# seconds_since <ms>: the time since then, in seconds with one decimal.
seconds_since() { awk -v d=$(($(now_ms) - $1)) 'BEGIN {printf "%.1f", d / 1000}'; }

# The test's own folder (logs end in .log), the X server and the program under test, all removed
# or ended when the test ends.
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

# show_logs: everything the programs and the X server wrote so far.
show_logs() {
  local log
  for log in "$work"/*.log; do
    [ -f "$log" ] || continue
    echo "--- $(basename "$log"):"
    cat "$log"
  done
  echo "---"
}

failures=0
pass() { echo "ok [$(seconds_since "$started_ms") s]: $*"; }
fail() {
  echo "FAILED [$(seconds_since "$started_ms") s]: $*"
  failures=$((failures + 1))
  show_logs
}
# give_up <what>: a failure after which nothing else can be checked.
give_up() {
  fail "$*"
  exit 1
}

# wait_until <command...>: runs the command every 0.2 s until it succeeds (status 0) or
# ZANDREL_SMOKE_WAIT_S seconds have passed, or, with a program running, until that program has
# ended. Sets waited to the seconds it took, for the tests' reports.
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

# start_x_server: a virtual 1024 x 768 screen on a free display number, answering, as DISPLAY,
# with SDL set to draw on it and to play sound nowhere. By default an X server starts over when
# its last client leaves, and refuses connections meanwhile: a program started just after the one
# before ended could then find no display. -noreset keeps it as it is.
start_x_server() {
  Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" \
    2>"$work/xvfb.log" &
  xvfb_pid=$!
  wait_until test -s "$work/display" ||
    give_up "the virtual X server did not start within $wait_s s"
  DISPLAY=":$(head -n 1 "$work/display")"
  export DISPLAY
  # Started is not yet ready: wait until it answers.
  wait_until xwininfo -root >/dev/null 2>&1 ||
    give_up "the virtual X server on $DISPLAY did not answer within $wait_s s"
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
  unset WAYLAND_DISPLAY
}

# shown_window: prints the id of the window named "Zandrel" once it is shown; fails until then.
shown_window() {
  local id
  id=$(xwininfo -name Zandrel 2>/dev/null |
    awk '/Window id:/ {id=$4} /Map State: IsViewable/ {shown=1} END {if (shown) print id}')
  [ -n "$id" ] && echo "$id"
}

# wait_window: sets window to the id of the shown window named "Zandrel", waiting for it; fails
# when none is shown within the wait.
wait_window() {
  window=""
  if wait_until shown_window >/dev/null; then window=$(shown_window); fi
  [ -n "$window" ]
}

# ended: whether the program under test has ended.
ended() { ! kill -0 "$game_pid" 2>/dev/null; }

# wait_exit <what>: waits for the program under test to end, then checks that its exit code is 0.
# One still running after the wait is reported and killed, and then wait_exit fails.
wait_exit() {
  local asked_ms code
  asked_ms=$(now_ms)
  if ! wait_until ended; then
    fail "$1: still running $waited s later"
    kill -KILL "$game_pid"
    wait "$game_pid" 2>/dev/null
    game_pid=""
    return 1
  fi
  wait "$game_pid"
  code=$?
  game_pid=""
  if [ "$code" -eq 0 ]; then
    pass "$1: exit code 0 (ended $(seconds_since "$asked_ms") s after being asked)"
  else
    fail "$1: exit code $code"
  fi
  return 0
}

# check_save <what> <file>: checks that the program left a save.ini of 904 bytes there.
check_save() {
  local size
  size=$(stat -c %s "$2" 2>/dev/null || echo "no")
  if [ "$size" = 904 ]; then pass "$1: save.ini is 904 bytes"; else fail "$1: save.ini: $size bytes"; fi
}
