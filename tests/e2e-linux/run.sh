#!/usr/bin/env bash
# End-to-end checks of the Linux screensaver in a real window on a private virtual
# display: the switches, the window and what it shows, the input that ends it, and
# that it leaves the display's own screen saver alone.
# Usage: run.sh PATH_TO_LUMABREEZE PATH_TO_SEND_CLOSE_REQUEST PATH_TO_SCREEN_SAVER_PROBE
set -uo pipefail

binary=$1
send_close_request=$2
screen_saver_probe=$3
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
failures=0

cleanup() {
  if [[ -n $app_pid ]]; then kill "$app_pid" 2>/dev/null; fi
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "    $*"
  return 1
}

# Polls a command every 50 ms until it succeeds or the time in seconds runs out.
wait_until() {
  local timeout_s=$1
  shift
  local deadline=$((SECONDS + timeout_s))
  until "$@"; do
    if ((SECONDS >= deadline)); then return 1; fi
    sleep 0.05
  done
}

start_display() {
  local display_fd
  exec {display_fd}>"$work/display"
  # -ardelay: no auto-repeat; -br: a black root, so a first frame is easy to see;
  # -audit 4: every client connection is logged with its process id.
  Xvfb -displayfd "$display_fd" -nolisten tcp -ardelay 60000 -br -audit 4 \
    -screen 0 1920x1080x24 >/dev/null 2>"$work/xvfb.log" &
  xvfb_pid=$!
  exec {display_fd}>&-
  if ! wait_until 20 test -s "$work/display"; then
    echo "Xvfb did not start"
    exit 1
  fi
  export DISPLAY=":$(head -n 1 "$work/display")"
  unset XAUTHORITY
}

# This Xvfb now and then resets a connection opened within a few milliseconds of
# another client's disconnection, so the harness's own X tools are retried, and it
# keeps off the display while the program connects (a failed connection would end the
# program quietly, as it should).
x11() {
  local attempt
  for attempt in 1 2 3 4 5; do
    "$@" 2>/dev/null && return 0
    sleep 0.1
  done
  "$@"
}

launch() {
  x11 xdotool mousemove 960 540
  sleep 0.1
  "$binary" "$@" >"$work/stdout" 2>"$work/stderr" &
  app_pid=$!
}

has_exited() {
  local state
  state=$(awk '{print $3}' "/proc/$app_pid/stat" 2>/dev/null) || return 0
  [[ -z $state || $state == Z ]]
}

window_id() {
  local id
  id=$(xdotool search --onlyvisible --name '^Lumabreeze$' 2>/dev/null | head -n 1)
  [[ -n $id ]] && echo "$id"
}
has_window() { [[ -n $(window_id) ]]; }

# Mean brightness (0 to 1) of a patch at the centre of the screen.
centre_brightness() {
  x11 import -window root -crop 64x64+928+508 +repage -format '%[fx:mean]' info:
}
shows_a_frame() {
  local brightness
  brightness=$(centre_brightness) || return 1
  awk -v b="$brightness" 'BEGIN { exit !(b > 0.05) }'
}

# SDL opens two connections to the display.
has_connected() { (($(grep -c "pid=$app_pid )" "$work/xvfb.log") >= 2)); }
has_connected_or_exited() { has_connected || has_exited; }
has_window_or_exited() { has_window || has_exited; }

start_screensaver() {
  launch /s
  wait_until 20 has_connected_or_exited || fail "did not connect to the display" || return 1
  wait_until 20 has_window_or_exited || fail "no window appeared" || return 1
  if has_exited; then
    wait "$app_pid"
    fail "ended before its window appeared, status $?: $(cat "$work/stdout" "$work/stderr")"
    app_pid=""
    return 1
  fi
  wait_until 20 shows_a_frame || fail "nothing was drawn" || return 1
}

# Input that must not end the run: give it time to be handled, then check.
expect_still_running() {
  sleep 0.5
  has_exited && fail "ended by $1"
  return 0
}

expect_clean_exit() {
  wait_until 10 has_exited || fail "still running after $1" || return 1
  wait "$app_pid"
  local status=$?
  app_pid=""
  ((status == 0)) || fail "exit status $status after $1" || return 1
  [[ ! -s $work/stdout && ! -s $work/stderr ]] ||
    fail "printed: $(cat "$work/stdout" "$work/stderr")" || return 1
}

case_configure_and_preview_quit_at_once() {
  local arguments
  for arguments in "/c" "/p 1234" "-C:5678"; do
    # shellcheck disable=SC2086
    launch $arguments
    local pid=$app_pid
    expect_clean_exit "$arguments" || return 1
    # The audit log names every client's process (start_screensaver relies on it too).
    if grep -q "pid=$pid )" "$work/xvfb.log"; then
      fail "$arguments connected to the display"
      return 1
    fi
  done
}

case_no_display_ends_quietly() {
  local display
  for display in ":4095" ""; do
    DISPLAY=$display "$binary" /s >"$work/stdout" 2>"$work/stderr" &
    app_pid=$!
    expect_clean_exit "starting with DISPLAY='$display'" || return 1
  done
}

case_window_covers_the_screen_and_shows_the_scene() {
  start_screensaver || return 1
  local id geometry
  id=$(x11 window_id)
  geometry=$(x11 xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print w "x" h "+" x "+" y}')
  [[ $geometry == "1920x1080+0+0" ]] || fail "window geometry $geometry" || return 1
  x11 xprop -id "$id" WM_NAME | grep -q '= "Lumabreeze"$' || fail "title is not Lumabreeze" ||
    return 1
  x11 xprop -id "$id" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "not always on top" ||
    return 1

  sleep 1
  x11 import -window root "$work/first.png"
  local mean
  mean=$(convert "$work/first.png" -resize '1x1!' -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:)
  # Pastel: every channel light, none of them dark.
  read -r red green blue <<<"$mean"
  ((red >= 120 && green >= 120 && blue >= 120 && red + green + blue >= 480)) ||
    fail "average colour $mean is not pastel" || return 1
  sleep 0.5
  x11 import -window root "$work/second.png"
  local changed
  changed=$(compare -metric AE "$work/first.png" "$work/second.png" null: 2>&1)
  awk -v n="$changed" 'BEGIN { exit !(n > 1000) }' || fail "only $changed pixels changed" || return 1

  x11 xdotool key space
  expect_clean_exit "a key press"
}

case_small_cursor_move_does_not_end_a_larger_one_does() {
  start_screensaver || return 1
  x11 xdotool mousemove_relative 3 0
  expect_still_running "a 3-pixel move" || return 1
  x11 xdotool mousemove_relative -- 0 10
  expect_clean_exit "a 10-pixel move"
}

case_key_release_alone_does_not_end_it() {
  # The server drops a release whose press it never saw, so the press comes first.
  x11 xdotool keydown a
  start_screensaver || { x11 xdotool keyup a; return 1; }
  x11 xdotool keyup a
  expect_still_running "a key release" || return 1
  x11 xdotool key b
  expect_clean_exit "a key press after a release"
}

case_wheel_does_not_end_it_a_button_does() {
  start_screensaver || return 1
  x11 xdotool click 4 click 5
  expect_still_running "the mouse wheel" || return 1
  x11 xdotool click 1
  expect_clean_exit "a button click"
}

case_close_request_ends_it() {
  start_screensaver || return 1
  local id
  id=$(x11 window_id) || fail "window not found" || return 1
  x11 "$send_close_request" "$id" || fail "could not send the close request" || return 1
  expect_clean_exit "a close request"
}

# No wake lock: SDL holds the X server's screen saver (and so display power saving) off
# while a window is open unless told otherwise; the program tells it otherwise.
case_the_display_screen_saver_still_comes_on() {
  start_screensaver || return 1
  # One second without input blanks the display, unless a client holds the saver off.
  x11 "$screen_saver_probe" 1 >/dev/null
  local comes_on=0
  wait_until 10 "$screen_saver_probe" >/dev/null 2>&1 || comes_on=1
  x11 "$screen_saver_probe" -1 >/dev/null
  ((comes_on == 0)) || fail "the X server's screen saver stayed off while it ran" || return 1
  has_exited && fail "ended when the screen saver came on" && return 1
  x11 xdotool key space
  expect_clean_exit "a key press"
}

# The check above notices a wake lock: with SDL's default restored through its
# environment variable, the saver stays off.
case_the_screen_saver_check_sees_a_wake_lock() {
  SDL_VIDEO_ALLOW_SCREENSAVER=0 start_screensaver || return 1
  x11 "$screen_saver_probe" 1 >/dev/null
  sleep 2.5
  local state
  state=$("$screen_saver_probe" 2>&1)
  x11 "$screen_saver_probe" -1 >/dev/null
  [[ $state == off* ]] || fail "with SDL's inhibition the saver is $state" || return 1
  x11 xdotool key space
  expect_clean_exit "a key press"
}

start_display
for test_case in \
  case_configure_and_preview_quit_at_once \
  case_no_display_ends_quietly \
  case_window_covers_the_screen_and_shows_the_scene \
  case_small_cursor_move_does_not_end_a_larger_one_does \
  case_key_release_alone_does_not_end_it \
  case_wheel_does_not_end_it_a_button_does \
  case_close_request_ends_it \
  case_the_display_screen_saver_still_comes_on \
  case_the_screen_saver_check_sees_a_wake_lock; do
  started_ms=$(date +%s%3N)
  if "$test_case"; then
    echo "ok - ${test_case#case_} ($(($(date +%s%3N) - started_ms)) ms)"
  else
    echo "not ok - ${test_case#case_} ($(($(date +%s%3N) - started_ms)) ms)"
    failures=$((failures + 1))
    if [[ -n $app_pid ]]; then
      kill "$app_pid" 2>/dev/null
      wait "$app_pid" 2>/dev/null
      app_pid=""
    fi
  fi
done
((failures == 0))
