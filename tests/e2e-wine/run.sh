#!/usr/bin/env bash
# End-to-end tests of lumabreeze.scr under Wine on a virtual X display: the
# screensaver switches, the full-screen window with its hidden cursor and changing
# pastel frames, its answer to a change of the display configuration, and which input
# ends the run and which does not; first, the backend's own checks and frame-interval
# figures (win32-backend-test.exe, built beside the .scr).
# Usage: run.sh PATH/TO/lumabreeze.scr PATH/TO/cursor-probe
set -u -o pipefail

scr=${1:?path of lumabreeze.scr}
cursor_probe=${2:?path of the cursor probe}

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
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  # It runs the screensaver's loop for a few seconds; see launch below.
  xdotool mousemove 0 0
  if timeout 120 wine "$backend_test" >"$work/backend-test.log" 2>&1; then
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
  geometry=$(xwininfo -name Lumabreeze 2>/dev/null |
    awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
         /Width:/ {w=$NF} /Height:/ {h=$NF} /Map State:/ {m=$NF}
         END {print x, y, w, h, m}')
  if [ "$geometry" = "0 0 1920 1080 IsViewable" ]; then
    pass "the window covers the whole 1920x1080 screen"
  else
    fail "window geometry and state: $geometry"
  fi
  if ! frames_change 2 30; then
    fail "/s: the screen does not change"
  else
    "$cursor_probe" >>"$work/probe.log" 2>&1
    cursor_during=$?
    if [ "$cursor_before" -eq 1 ] && [ "$cursor_during" -eq 0 ]; then
      pass "the cursor is visible before and hidden over the window"
    else
      fail "cursor probe before $cursor_before, during $cursor_during: $(cat "$work/probe.log")"
    fi
    import -window root "$work/first.ppm"
    wait_until 10 frames_change 1 10
    import -window root "$work/second.ppm"
    # compare prints the count of differing pixels, possibly as 1.2e+06.
    changed_px=$(compare -metric AE "$work/first.ppm" "$work/second.ppm" null: 2>&1)
    if awk -v n="$changed_px" 'BEGIN {exit !(n + 0 > 1000)}'; then
      pass "frames change ($changed_px pixels differ between two screenshots)"
    else
      fail "two screenshots differ in only $changed_px pixels"
    fi
    # Pastel: light (high HSB brightness) and soft (low HSB saturation) on average.
    read -r saturation brightness < <(convert "$work/second.ppm" -colorspace HSB \
      -format '%[fx:mean.g] %[fx:mean.b]' info:)
    if awk -v s="$saturation" -v b="$brightness" 'BEGIN {exit !(s < 0.45 && b > 0.75)}'; then
      pass "the frame looks pastel (mean saturation $saturation, brightness $brightness)"
    else
      fail "the frame does not look pastel (mean saturation $saturation, brightness $brightness)"
    fi
  fi
  wine taskkill /im lumabreeze.scr >/dev/null 2>&1
  if ! wait_for_exit 15; then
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
# Succeeds when the bottom-right corner of the screen changes between two frames: the
# frames cover the whole 1920x1080 screen, not just the part a smaller window had.
corner_animates() {
  local changed_px
  import -window root -crop 480x270+1440+810 +repage "$work/first-corner.ppm"
  frames_change 1 10 || return 1
  import -window root -crop 480x270+1440+810 +repage "$work/second-corner.ppm"
  changed_px=$(compare -metric AE "$work/first-corner.ppm" "$work/second-corner.ppm" null: 2>&1)
  echo "$changed_px pixels of the bottom-right corner differ"
  awk -v n="$changed_px" 'BEGIN {exit !(n + 0 > 100)}'
}
if [ ! -f "$display_probe" ]; then
  fail "$display_probe does not exist; build the whole windows preset"
elif ! launch_show; then
  fail "display change: the screensaver did not start"
else
  if wine "$display_probe" messages 100 50 640 480 >"$work/display-probe.log" 2>&1; then
    pass "after each display-change message the window covers the primary monitor again, topmost"
  else
    fail "display change: $(cat "$work/display-probe.log")"
  fi
  geometry=$(xwininfo -name Lumabreeze 2>/dev/null |
    awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
         /Width:/ {w=$NF} /Height:/ {h=$NF} /Map State:/ {m=$NF}
         END {print x, y, w, h, m}')
  [ "$geometry" = "0 0 1920 1080 IsViewable" ] ||
    fail "display change: window geometry and state afterwards: $geometry"
  # Frames at the full size again: the corner the shrunk window left bare animates.
  if ! frames_change 2 30; then
    fail "display change: the screen no longer changes, or the program ended"
  else
    if corner_animates >"$work/corner.log"; then
      pass "after the display change frames cover the whole screen ($(cat "$work/corner.log"))"
    else
      fail "after the display change: $(cat "$work/corner.log")"
    fi
    if "$cursor_probe" >"$work/probe.log" 2>&1; then
      pass "the cursor stays hidden after the display change"
    else
      fail "cursor after the display change: $(cat "$work/probe.log")"
    fi
  fi
  xdotool keydown a
  if ! wait_for_exit 15; then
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
# CPU time in nanoseconds and context switches of all the process's threads.
cpu_time_ns() { cat "/proc/$1"/task/*/schedstat 2>/dev/null | awk '{n += $1} END {print n + 0}'; }
context_switches() {
  cat "/proc/$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {n += $2} END {print n + 0}'
}
if [ ! -f "$session_probe" ]; then
  fail "$session_probe does not exist; build the whole windows preset"
elif ! launch_show; then
  fail "session lock: the screensaver did not start"
elif ! process=$(scr_process); then
  fail "session lock: the .scr's process cannot be found"
  stop_scr
else
  # CPU share and wake-ups a second of the process over $1 seconds.
  measure_process() {
    local cpu_before switches_before
    cpu_before=$(cpu_time_ns "$process")
    switches_before=$(context_switches "$process")
    sleep "$1"
    cpu_ns=$(($(cpu_time_ns "$process") - cpu_before))
    switches=$(($(context_switches "$process") - switches_before))
    echo "$(awk -v n="$cpu_ns" -v s="$1" 'BEGIN {printf "%.3f", n / (s * 1e9) * 100}') % of a core," \
      "$(awk -v n="$switches" -v s="$1" 'BEGIN {printf "%.1f", n / s}') wake-ups a second over $1 s"
  }
  # The same figures while it draws, to show that the right process is measured.
  measure_process 1 >"$work/drawing.log"
  wine "$session_probe" lock >"$work/session.log" 2>&1 || fail "lock: $(cat "$work/session.log")"
  sleep 1
  measure_process 5 >"$work/resting.log"
  resting="$(cat "$work/resting.log") (drawing: $(cat "$work/drawing.log"))"
  if ! scr_alive; then
    fail "session lock: the program ended"
  elif [ "$cpu_ns" -le 25000000 ] && [ "$switches" -le 10 ]; then
    pass "while the session is locked it rests: $resting"
  else
    fail "while the session is locked: $resting"
  fi
  hash_locked=$(screen_hash)
  wine "$session_probe" unlock >"$work/session.log" 2>&1 || fail "unlock: $(cat "$work/session.log")"
  if frames_change 2 30; then
    pass "after the unlock it draws again"
  else
    fail "after the unlock the screen does not change (locked: $hash_locked)"
  fi
  xdotool keydown a
  if ! wait_for_exit 15; then
    fail "session lock: a key press afterwards does not end it"
    stop_scr
  elif [ "$exit_status" -ne 0 ]; then
    fail "session lock: exit status $exit_status"
  fi
  xdotool keyup a
fi

# --- Input that ends it --------------------------------------------------------------
# launch_animating NAME BEFORE_LAUNCH: a fresh wineserver with the pointer at the origin,
# BEFORE_LAUNCH, then the screensaver until its window shows changing frames.
launch_animating() {
  local name=$1 before_launch=$2
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  xdotool mousemove 0 0
  eval "$before_launch"
  wine "$scr" /s >"$work/out.log" 2>&1 &
  scr_pid=$!
  if ! wait_until 60 window_shown || ! frames_change 2 30; then
    fail "$name: the screensaver did not start"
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
  if ! wait_for_exit 15; then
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
# Wine adds up raw motion still waiting in its queue (3 - 3 = 0), so the way back
# waits for a new frame, by which time the way out has been dispatched.
exit_case "a 3-pixel move out and back" ":" "xdotool mousemove 3 0; frames_change 1 10; xdotool mousemove 0 0"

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
  if ! wait_for_exit 15; then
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
desktop_window_size() {
  xwininfo -name Lumabreeze 2>/dev/null | awk '/Width:/ {w=$NF} /Height:/ {h=$NF} END {print w "x" h}'
}
if [ -f "$display_probe" ]; then
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  xdotool mousemove 0 0
  wine explorer /desktop=lumabreeze,1280x720 "$scr" /s >"$work/out.log" 2>&1 &
  scr_pid=$!
  if ! wait_until 60 window_shown || ! frames_change 2 30; then
    fail "virtual desktop: the screensaver did not start"
  else
    # Larger, as when a bigger monitor becomes the primary one, then smaller again.
    for size in "1920 1080" "1024 768"; do
      # Started in a desktop that exists already, the helper runs on after wine returns:
      # its line in the log says when it is done.
      log="$work/resolution-${size/ /x}.log"
      # shellcheck disable=SC2086 # the size is two arguments
      wine explorer /desktop=lumabreeze "$display_probe" resolution $size >"$log" 2>&1
      wait_until 30 grep -q 'primary monitor' "$log"
      x_size=$(desktop_window_size)
      if ! grep -q ': covers the primary monitor' "$log"; then
        fail "virtual desktop: $(cat "$log")"
      elif [ "$x_size" != "${size/ /x}" ]; then
        fail "virtual desktop at ${size/ /x}: the window is $x_size on the X display"
      else
        pass "after a change of resolution to ${size/ /x} the window covers the primary monitor"
      fi
      # At full size, frames cover what lay outside the smaller screen.
      if [ "$size" = "1920 1080" ]; then
        if corner_animates >"$work/corner.log"; then
          pass "after the resolution grows frames cover the whole screen ($(cat "$work/corner.log"))"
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
