#!/usr/bin/env bash
# End-to-end tests of lumabreeze.scr under Wine on a virtual X display: the
# screensaver switches, the full-screen window with its hidden cursor and the scene's
# frames, its answer to a change of the display configuration, and which input
# ends the run and which does not; first, the backend's own checks and frame-interval
# figures (win32-backend-test.exe, built beside the .scr).
# Usage: run.sh PATH/TO/lumabreeze.scr PATH/TO/cursor-probe PATH/TO/scene-probe
set -u -o pipefail

scr=${1:?path of lumabreeze.scr}
cursor_probe=${2:?path of the cursor probe}
scene_probe=${3:?path of the scene probe}

# shellcheck source=tests/e2e-wine/harness.sh
source "$(dirname "$0")/harness.sh"

if [ ! -f "$scr" ]; then
  abort "$scr does not exist; build the windows preset first"
fi
scr=$(realpath "$scr")
start_display_and_prefix

# --- The backend's own checks, built beside the .scr -----------------------------------
backend_test="$(dirname "$scr")/win32-backend-test.exe"
if [ ! -f "$backend_test" ]; then
  fail "$backend_test does not exist; build the whole windows preset"
else
  # It runs the screensaver's loop for a few seconds; see fresh_server in the harness.
  fresh_server
  if timeout 120 "${wine[@]}" "$backend_test" >"$work/backend-test.log" 2>&1; then
    pass "the backend's message translation, clock conversion, presenter sizes, display changes and frame timers"
    sed -n 's/^\(frame intervals\|wake-up lateness\|first frame after\)/    &/p' "$work/backend-test.log"
  else
    fail "win32-backend-test: $(cat "$work/backend-test.log")"
  fi
fi

# --- Switches that quit at once ------------------------------------------------------
for arguments in "/c" "/C" "/c:1234" "/p 1234" "-C"; do
  # The window class registration is traced: it happens before any window exists.
  # shellcheck disable=SC2086 # the arguments are meant to be split
  WINEDEBUG=-all,trace+class launch $arguments
  if ! wait_for_exit 60; then
    fail "$arguments: still running after 60 s"
    stop_scr
  elif [ "$exit_status" -ne 0 ]; then
    fail "$arguments: exit status $exit_status"
  elif grep -q 'LumabreezeWindow' "$work/out.log"; then
    fail "$arguments: a window was created"
  else
    pass "$arguments quits at once with status 0 and no window"
  fi
done

# --- The window, its cursor and its frames; a close request ends it ------------------
"$cursor_probe" >"$work/probe.log" 2>&1
cursor_before=$?
cursor_hidden() { "$cursor_probe" >>"$work/probe.log" 2>&1; }
WINEDEBUG=-all,trace+class launch /s
if ! wait_until 60 window_shown; then
  fail "/s: no window titled \"Lumabreeze\" within 60 s"
  stop_scr
else
  pass "/s opens a window titled \"Lumabreeze\""
  if grep -q 'LumabreezeWindow' "$work/out.log"; then
    pass "the window class registration shows in Wine's trace (the quit checks can see it)"
  else
    fail "the window class registration does not show in Wine's trace"
  fi
  # The window is listed as soon as it exists, before it is placed and mapped.
  if wait_until 30 window_is "1920x1080+0+0 IsViewable"; then
    pass "the window covers the whole 1920x1080 screen"
  else
    fail "window geometry and state: $window_seen"
  fi
  if ! shows_animating_scene; then
    fail "/s: $show_failure"
  else
    pass "the window shows the scene's sky ($scene_seen) in frames that keep changing"
    if [ "$cursor_before" -ne 1 ]; then
      fail "before the launch the cursor probe says $cursor_before: $(cat "$work/probe.log")"
    elif wait_until 30 cursor_hidden; then
      pass "the cursor is visible before and hidden over the window"
    else
      fail "the cursor is not hidden over the window: $(tail -n 1 "$work/probe.log")"
    fi
  fi
  "${wine[@]}" taskkill /im lumabreeze.scr >/dev/null 2>&1
  if ! wait_for_exit 60; then
    fail "a close request does not end it"
    stop_scr
  elif [ "$exit_status" -ne 0 ]; then
    fail "close request: exit status $exit_status"
  else
    pass "a close request ends it with status 0"
  fi
fi

# --- A change of the display configuration --------------------------------------------
# Xvfb cannot change its resolution: a helper moves and shrinks the window as a change
# would leave it, sends each message that announces one, and reads the rectangle back.
display_probe="$(dirname "$scr")/display-change-probe.exe"
# The bottom-right corner of a 1920x1080 window whose top-left is at X,Y, in whole 4 x 4
# blocks of its frames: the part of the screen that a smaller window leaves bare.
corner_of() { echo "480x272+$(($1 + 1440))+$(($2 + 808))"; }
# Succeeds when the corner keeps changing and then shows the scene's sky: frames cover
# the whole 1920x1080 window again, not just the part a smaller window had. Whatever the
# seed put there, the sky's gradient wanders all the time; a frame left over from before
# the change would not change, and the sky is looked for only in what came after. Says
# what it saw.
corner_shows_frames() {
  local corner=$1
  if ! frames_change 2 30 "$corner"; then
    echo "the bottom-right corner $corner does not change, or the program ended"
    return 1
  fi
  if ! wait_for_scene "$corner" 30; then
    echo "the bottom-right corner changes but shows no sky ($scene_seen)"
    return 1
  fi
  echo "the bottom-right corner changes and shows the sky ($scene_seen)"
}
if [ ! -f "$display_probe" ]; then
  fail "$display_probe does not exist; build the whole windows preset"
elif ! launch_show; then
  fail "display change: the screensaver did not start: $show_failure"
else
  if "${wine[@]}" "$display_probe" messages 100 50 640 480 >"$work/display-probe.log" 2>&1; then
    pass "after each display-change message the window covers the primary monitor again, topmost"
  else
    fail "display change: $(cat "$work/display-probe.log")"
  fi
  # The helper reads Windows' rectangle; the X window follows it a moment later.
  wait_until 30 window_is "1920x1080+0+0 IsViewable" ||
    fail "display change: window geometry and state afterwards: $window_seen"
  if corner_shows_frames "$(corner_of 0 0)" >"$work/corner.log"; then
    pass "after the display change frames cover the whole screen: $(cat "$work/corner.log")"
  else
    fail "after the display change: $(cat "$work/corner.log")"
  fi
  if ! scr_alive; then
    fail "display change: the program ended"
  elif "$cursor_probe" >"$work/probe.log" 2>&1; then
    pass "the cursor stays hidden after the display change"
  else
    fail "cursor after the display change: $(cat "$work/probe.log")"
  fi
  xdotool keydown a
  if ! wait_for_exit 60; then
    fail "display change: a key press afterwards does not end it"
    stop_scr
  elif [ "$exit_status" -ne 0 ]; then
    fail "display change: exit status $exit_status"
  else
    pass "after the display change a key press still ends it with status 0"
  fi
  xdotool keyup a
fi

# --- Resting while the session is locked ----------------------------------------------
# Wine never says that the session is locked; a helper posts the message as Windows
# would. While locked the .scr's own process (not wineserver or Wine's services) must
# use at most 0.5 % of a core and wake at most twice a second, and draw again once
# unlocked.
session_probe="$(dirname "$scr")/session-change-probe.exe"
# The process running the .scr: the one whose command line names it.
scr_process() {
  local pid
  for pid in $(pgrep -f 'lumabreeze\.scr'); do
    if tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q 'lumabreeze\.scr /s'; then
      echo "$pid"
      return 0
    fi
  done
  return 1
}
# CPU time in nanoseconds and wake-ups of all the process's threads. A wake-up ends a
# voluntary context switch, a wait; the involuntary ones are other programs taking the
# processor from it, which a busy machine makes many of without the program doing more.
cpu_time_ns() { cat "/proc/$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {print n + 0}'; }
wake_ups() {
  cat "/proc/$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n + 0}'
}
# A quarter of a second in which none of the process's threads woke: it has stopped
# drawing, which it does sixty times a second.
has_gone_quiet() {
  local before
  before=$(wake_ups "$process")
  sleep 0.25
  [ "$(wake_ups "$process")" -eq "$before" ]
}
if [ ! -f "$session_probe" ]; then
  fail "$session_probe does not exist; build the whole windows preset"
elif ! launch_show; then
  fail "session lock: the screensaver did not start: $show_failure"
elif ! process=$(scr_process); then
  fail "session lock: the .scr's process cannot be found"
  stop_scr
else
  # CPU share and wake-ups a second of the process over $1 seconds.
  measure_process() {
    local cpu_before switches_before
    cpu_before=$(cpu_time_ns "$process")
    switches_before=$(wake_ups "$process")
    # The interval measured.
    sleep "$1"
    cpu_ns=$(($(cpu_time_ns "$process") - cpu_before))
    switches=$(($(wake_ups "$process") - switches_before))
    echo "$(awk -v n="$cpu_ns" -v s="$1" 'BEGIN {printf "%.3f", n / (s * 1e9) * 100}') % of a core," \
      "$(awk -v n="$switches" -v s="$1" 'BEGIN {printf "%.1f", n / s}') wake-ups a second over $1 s"
  }
  # The same figures while it draws, to show that the right process is measured.
  measure_process 1 >"$work/drawing.log"
  "${wine[@]}" "$session_probe" lock >"$work/session.log" 2>&1 || fail "lock: $(cat "$work/session.log")"
  # How soon it takes the lock in depends on how busy the machine is: measured from a
  # fixed moment, its last frames could count against its rest.
  if ! wait_until 30 has_gone_quiet; then
    fail "session lock: still drawing 30 s after the lock (drawing: $(cat "$work/drawing.log"))"
  else
    measure_process 5 >"$work/resting.log"
    resting="$(cat "$work/resting.log") (drawing: $(cat "$work/drawing.log"))"
    if ! scr_alive; then
      fail "session lock: the program ended"
    elif [ "$cpu_ns" -le 25000000 ] && [ "$switches" -le 10 ]; then
      pass "while the session is locked it rests: $resting"
    else
      fail "while the session is locked: $resting"
    fi
  fi
  "${wine[@]}" "$session_probe" unlock >"$work/session.log" 2>&1 || fail "unlock: $(cat "$work/session.log")"
  if frames_change 2 30; then
    pass "after the unlock it draws again"
  else
    fail "after the unlock the screen does not change, or the program ended"
  fi
  xdotool keydown a
  if ! wait_for_exit 60; then
    fail "session lock: a key press afterwards does not end it"
    stop_scr
  elif [ "$exit_status" -ne 0 ]; then
    fail "session lock: exit status $exit_status"
  fi
  xdotool keyup a
fi

# --- Input that ends it --------------------------------------------------------------
# launch_animating NAME BEFORE_LAUNCH: a fresh wineserver with the pointer at the origin,
# BEFORE_LAUNCH, then the screensaver until its window shows the scene in new frames.
launch_animating() {
  local name=$1 before_launch=$2
  fresh_server
  eval "$before_launch"
  start_scr /s
  if ! shows_animating_scene; then
    fail "$name: the screensaver did not start: $show_failure"
    stop_scr
    return 1
  fi
}

# exit_case NAME BEFORE_LAUNCH INPUT: BEFORE_LAUNCH runs after the pointer is placed,
# INPUT once the window is animating.
exit_case() {
  local name=$1 before_launch=$2 input=$3
  launch_animating "$name" "$before_launch" || return 0
  eval "$input"
  if ! wait_for_exit 60; then
    fail "$name does not end it"
    stop_scr
  elif [ "$exit_status" -ne 0 ]; then
    fail "$name: exit status $exit_status"
  elif ! output_is_empty; then
    fail "$name: output written: $(head -c 300 "$work/out.log")"
  else
    pass "$name ends it with status 0"
  fi
}

exit_case "a key press" ":" "xdotool keydown a"
xdotool keyup a
exit_case "an Alt key press" ":" "xdotool keydown alt"
xdotool keyup alt
exit_case "a button press" ":" "xdotool mousedown 1"
xdotool mouseup 1
# The X server drops a release whose press it never saw, so the press comes first.
exit_case "a button release alone" "xdotool mousedown 3" "xdotool mouseup 3"
exit_case "a 10-pixel move" ":" "xdotool mousemove 10 0"
# The cursor ends where it started; only the raw motion (3 + 3 > 5) counts.
# Wine adds up raw motion still waiting in its queue (3 - 3 = 0), so the way back waits
# for two new frames: the first may come from a pass of the loop that read its messages
# before the way out arrived, the second's pass began after that frame was shown.
exit_case "a 3-pixel move out and back" ":" "xdotool mousemove 3 0; frames_change 2 30; xdotool mousemove 0 0"

# --- Input that does not end it -------------------------------------------------------
stay_case() {
  local name=$1 before_launch=$2 input=$3
  launch_animating "$name" "$before_launch" || return 0
  eval "$input"
  # Three new frames after the input: the input has been dispatched by then.
  if ! frames_change 3 30; then
    fail "$name ends it (or stops the frames)"
    stop_scr
    return
  fi
  # Still running and still listening: a key press ends it.
  xdotool keydown a
  if ! wait_for_exit 60; then
    fail "$name: a later key press does not end it"
    stop_scr
  elif [ "$exit_status" -ne 0 ]; then
    fail "$name: exit status $exit_status"
  else
    pass "$name does not end it"
  fi
  xdotool keyup a
}

stay_case "a key release alone" "xdotool keydown b" "xdotool keyup b"
stay_case "the wheel" ":" "xdotool click 4; xdotool click 5"
stay_case "a 3-pixel move" ":" "xdotool mousemove 3 0"

# --- A real change of resolution, in Wine's virtual desktop -----------------------------
# Unlike Xvfb's, the resolution of a virtual desktop can change: the screensaver runs in
# one, and the helper, started in the same desktop, changes its resolution and reads the
# window's rectangle back. Last, so that the desktop cannot linger into other cases.
# The window is SIZE (WIDTHxHEIGHT) on the X display, and shown; the look is left in
# window_seen.
window_is_sized() {
  window_seen=$(window_state)
  [[ $window_seen == "$1+"*" IsViewable" ]]
}
if [ -f "$display_probe" ]; then
  fresh_server
  "${wine[@]}" explorer /desktop=lumabreeze,1280x720 "$scr" /s >"$work/out.log" 2>&1 &
  scr_pid=$!
  show_failure="no window within 60 s"
  if ! wait_until 60 window_shown || ! shows_animating_scene window; then
    fail "virtual desktop: the screensaver did not start: $show_failure"
  else
    # Larger, as when a bigger monitor becomes the primary one, then smaller again.
    for size in 1920x1080 1024x768; do
      # Started in a desktop that exists already, the helper runs on after wine returns:
      # its line in the log says when it is done, and how it found the window.
      log="$work/resolution-$size.log"
      "${wine[@]}" explorer /desktop=lumabreeze "$display_probe" resolution "${size%x*}" "${size#*x}" \
        >"$log" 2>&1
      if ! wait_until 60 grep -q 'primary monitor' "$log"; then
        fail "virtual desktop at $size: the helper did not finish: $(cat "$log")"
      elif ! grep -q ': covers the primary monitor' "$log"; then
        fail "virtual desktop: $(cat "$log")"
      # The X window follows Windows' rectangle a moment later.
      elif ! wait_until 30 window_is_sized "$size"; then
        fail "virtual desktop at $size: the window is $window_seen on the X display"
      else
        pass "after a change of resolution to $size the window covers the primary monitor"
      fi
      # At full size, frames cover what lay outside the smaller screen.
      if [ "$size" = 1920x1080 ]; then
        IFS=+ read -r _ x y <<<"${window_seen%% *}"
        if corner_shows_frames "$(corner_of "${x:-0}" "${y:-0}")" >"$work/corner.log"; then
          pass "after the resolution grows frames cover the whole screen: $(cat "$work/corner.log")"
        else
          fail "after the resolution grows: $(cat "$work/corner.log")"
        fi
      fi
    done
  fi
  stop_scr
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
