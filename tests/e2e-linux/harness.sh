# shellcheck shell=bash
# Shared by the Linux end-to-end suites (sourced, not run): a private virtual display,
# bounded polling, retried X tools, what the screen shows (the scene's sky, frames still
# coming), the program under test and its end, and the loop that runs a suite's cases.
# A suite sets `binary` and `scene_probe`, may define `cleanup_suite` for processes of
# its own, and calls run_cases with its case functions.

# shellcheck source=tests/work_folder.sh
source "$(dirname "${BASH_SOURCE[0]}")/../work_folder.sh"
make_work_folder e2e-linux
xvfb_pid=""
app_pid=""
failures=0

cleanup() {
  local status=$?
  if declare -F cleanup_suite >/dev/null; then cleanup_suite; fi
  if [[ -n $app_pid ]]; then kill "$app_pid" 2>/dev/null; fi
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  end_work_folder "$status"
}
trap cleanup EXIT

fail() {
  echo "    $*"
  return 1
}

# shellcheck source=tests/polling.sh
source "$(dirname "${BASH_SOURCE[0]}")/../polling.sh"

# shellcheck source=scripts/virtual-display.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/virtual-display.sh"

start_display() {
  # -ardelay: no auto-repeat; -br: a black root, so a first frame is easy to see;
  # -audit 4: every client connection is logged with its process id.
  if ! start_virtual_display "$work" 1920x1080 -ardelay 60000 -br -audit 4; then
    echo "Xvfb did not start"
    exit 1
  fi
  unset XAUTHORITY
}

# This Xvfb now and then resets a connection opened within a few milliseconds of
# another client's disconnection, so the harness's own X tools are retried, and it
# keeps off the display while the program connects (a failed connection would end the
# program quietly, as it should).
x11() {
  local _
  for _ in 1 2 3 4 5; do
    "$@" 2>/dev/null && return 0
    sleep 0.1
  done
  "$@"
}

# The window (WxH+X+Y: the frame's top-left is its corner, or any part of it that starts
# a whole number of 4 x 4 blocks from there) shows the scene's sky, as scene-probe
# decides from the blocks every frame guarantees; its last report is in
# $work/scene-probe.log. Not retried as the X tools are: "no" is an answer.
shows_sky() { "$scene_probe" "$1" >"$work/scene-probe.log"; }

# A hash of what the region (WxH+X+Y) shows.
region_hash() { x11 import -window root -crop "$1" +repage rgb:- | md5sum | cut -d' ' -f1; }

# The region shows COUNT new frames within 30 s, one after another: the program is still
# drawing into it, and has handled by then any input sent before (it reads its events
# before it draws). A frame left on the screen, or one of an earlier case's window, never
# changes.
frames_keep_coming() {
  local count=$1 region=$2 deadline=$((SECONDS + 30)) previous current changes=0
  previous=$(region_hash "$region") || return 1
  while ((changes < count)); do
    ((SECONDS < deadline)) || fail "$changes of $count new frames in $region within 30 s" ||
      return 1
    current=$(region_hash "$region") || return 1
    if [[ $current != "$previous" ]]; then
      changes=$((changes + 1))
      previous=$current
    fi
  done
}

# The region keeps changing: the program is still drawing frames into it.
keeps_changing() { frames_keep_coming 3 "$1"; }

# Waits until the program draws the scene into the window (WxH+X+Y) and keeps drawing
# there; fails if it ends instead. The wait's last look decides, and is the one reported.
expect_scene_in() {
  sky_shown=false
  wait_until 20 sky_shown_or_exited "$1"
  if ! $sky_shown && has_exited; then
    wait "$app_pid"
    fail "ended with status $? before drawing: $(cat "$work/stdout" "$work/stderr")"
    app_pid=""
    return 1
  fi
  $sky_shown || fail "no scene in $1 ($(cat "$work/scene-probe.log"))" || return 1
  keeps_changing "$1"
}
sky_shown_or_exited() {
  if shows_sky "$1"; then sky_shown=true; else has_exited; fi
}

# Starts the program in the background with these arguments (its output goes to files).
launch() {
  "$binary" "$@" >"$work/stdout" 2>"$work/stderr" &
  app_pid=$!
}

has_exited() {
  local state
  state=$(awk '{print $3}' "/proc/$app_pid/stat" 2>/dev/null) || return 0
  [[ -z $state || $state == Z ]]
}

# SDL opens two connections to the display, the display-program mode one.
connections() { grep -c "pid=$app_pid )" "$work/xvfb.log"; }

# The CPU time of all the program's threads in nanoseconds, and the sum of their context
# switches, voluntary and involuntary: every time a thread wakes is one of them.
cpu_time_ns() { cat "/proc/$app_pid"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {print n + 0}'; }
context_switches() {
  cat "/proc/$app_pid"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {n += $2} END {print n + 0}'
}

# A quarter of a second in which none of the program's threads woke.
has_gone_quiet() {
  local before
  before=$(context_switches)
  sleep 0.25
  (($(context_switches) == before))
}

# Waits until the program has stopped drawing, once something has hidden its window ($1
# says what). How soon it notices depends on how busy the machine is, so a fixed pause
# could count its last frames as rest, or miss a program that never rests.
expect_quiet_after() {
  wait_until 20 has_gone_quiet || fail "still drawing 20 s after $1"
}

# While no one can see its window the program rests: once it has gone quiet, over 5 s it
# uses at most 0.5 % of a core and wakes at most twice a second. $1 says why it cannot be
# seen.
expect_rest() {
  expect_quiet_after "$1" || return 1
  local cpu_before switches_before cpu_after switches_after
  cpu_before=$(cpu_time_ns)
  switches_before=$(context_switches)
  sleep 5
  cpu_after=$(cpu_time_ns)
  switches_after=$(context_switches)
  has_exited && fail "ended while $1" && return 1
  local cpu_ns=$((cpu_after - cpu_before)) switches=$((switches_after - switches_before))
  echo "    $1: $(awk -v n="$cpu_ns" 'BEGIN {printf "%.3f", n / 5e9 * 100}') % of a core," \
    "$(awk -v n="$switches" 'BEGIN {printf "%.1f", n / 5}') wake-ups a second over 5 s"
  ((cpu_ns <= 25000000)) || fail "more than 0.5 % of a core while $1" || return 1
  ((switches <= 10)) || fail "more than 2 wake-ups a second while $1" || return 1
}

# The X server's own screen saver on (as after its idle time), at once.
activate_screen_saver() { x11 xset s activate; }

# Makes the request that lets the screen be seen again (first-frame-probe's
# reset-screen-saver, map WINDOW or unmap WINDOW) and measures the time to the first new
# frame in the region (WxH+X+Y); then twice more, each time after hiding the screen again
# with the function named in $2. The median must be at most 100 ms: the program draws at
# once, but on a shared machine its first frame may now and then wait for a core.
expect_first_frames_after() {
  local region=$1 hide_again=$2 round elapsed_ms times_ms=()
  shift 2
  for round in 1 2 3; do
    if ((round > 1)); then
      "$hide_again"
      expect_quiet_after "$hide_again" || return 1
    fi
    elapsed_ms=$("$first_frame_probe" "$region" "$@") ||
      fail "no frame after $*: $elapsed_ms" || return 1
    times_ms+=("$elapsed_ms")
    has_exited && fail "ended when shown again" && return 1
  done
  local median_ms
  median_ms=$(printf '%s\n' "${times_ms[@]}" | sort -n | sed -n 2p)
  echo "    first frame ${times_ms[*]} ms after $* (median $median_ms ms)"
  awk -v ms="$median_ms" 'BEGIN { exit !(ms <= 100) }' ||
    fail "the first frame came a median $median_ms ms after $*"
}

# Input that must not end the run ($1 says what it was): three new frames in the region
# (WxH+X+Y, the whole screen unless given) after it show that it has been handled, and
# the program is still running.
expect_still_running() {
  frames_keep_coming 3 "${2:-1920x1080+0+0}" || fail "no new frames after $1" || return 1
  ! has_exited || fail "ended by $1"
}

# The program ends with status 0 and without printing anything. How soon is not checked
# here (tools/measure-linux measures it): a loaded machine can stretch a prompt end to
# seconds, so the limit, 30 s, is only for a program that does not end.
expect_clean_exit() {
  wait_until 30 has_exited || fail "still running 30 s after $1" || return 1
  wait "$app_pid"
  local status=$?
  app_pid=""
  ((status == 0)) || fail "exit status $status after $1" || return 1
  [[ ! -s $work/stdout && ! -s $work/stderr ]] ||
    fail "printed: $(cat "$work/stdout" "$work/stderr")" || return 1
}

# Ends the virtual display under the running program, as a crashed or killed X server
# would: the suite's last case, since nothing can use the display after it.
lose_display() {
  kill -KILL "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
}

# XScreenSaver's settings in HOME/.xscreensaver: PROGRAM_LINE as its one program, no
# lock, no fades and no power saving, so that it blanks at once when asked.
write_xscreensaver_config() {
  cat >"$1/.xscreensaver" <<CONFIG
timeout: 0:30:00
cycle: 0:00:00
lock: False
fade: False
unfade: False
splash: False
dpmsEnabled: False
mode: one
selected: 0
programs: "Lumabreeze" $2 \\n
CONFIG
}

# Starts XScreenSaver as RUNNER... gives it (the user and environment it runs with), its
# output in LOG, and waits until it answers; its process is in $xscreensaver_pid.
# Once, in a whole test run on a loaded machine, the daemon hung right after announcing
# its process, before its first question to the server, and did not answer for 30 s.
# Such a start is ended (its log printed) and made once more, so that the suites test
# the program rather than the daemon's start; a second such start fails.
start_xscreensaver_daemon() {
  local log=$1
  shift
  local attempt hung
  for attempt in 1 2; do
    "$@" xscreensaver -no-splash -verbose >"$log" 2>&1 &
    xscreensaver_pid=$!
    wait_until 30 "$@" xscreensaver-command -version >/dev/null 2>&1 && return 0
    echo "    XScreenSaver did not answer (start $attempt): $(tail -20 "$log")"
    # The daemon may run under runuser, as its child; a hung one may not heed a
    # forwarded signal.
    hung=$(pgrep -P "$xscreensaver_pid")
    kill -KILL $hung "$xscreensaver_pid" 2>/dev/null
    wait "$xscreensaver_pid" 2>/dev/null
    xscreensaver_pid=""
  done
  fail "the daemon did not start"
}

# Runs each case function, reports it in TAP's words with its duration, and ends any
# program a failed case left running. The suite's status is 0 when all passed.
run_cases() {
  local test_case started_ms
  for test_case in "$@"; do
    started_ms=$(now_ms)
    if "$test_case"; then
      echo "ok - ${test_case#case_} ($(($(now_ms) - started_ms)) ms)"
    else
      echo "not ok - ${test_case#case_} ($(($(now_ms) - started_ms)) ms)"
      failures=$((failures + 1))
      if [[ -n $app_pid ]]; then
        kill "$app_pid" 2>/dev/null
        wait "$app_pid" 2>/dev/null
        app_pid=""
      fi
    fi
  done
  ((failures == 0))
}
