#!/usr/bin/env bash
# End-to-end checks of the Linux screensaver in a real window on a private virtual
# display: the switches, the window and what it shows, the input that ends it, that it
# leaves the display's own screen saver alone and rests while that saver blanks the screen.
# Usage: run.sh PATH_TO_LUMABREEZE PATH_TO_SEND_CLOSE_REQUEST PATH_TO_SCREEN_SAVER_PROBE
#               PATH_TO_FIRST_FRAME_PROBE PATH_TO_SCENE_PROBE
set -uo pipefail

binary=$1
send_close_request=$2
screen_saver_probe=$3
first_frame_probe=$4
scene_probe=$5
# shellcheck source=tests/e2e-linux/harness.sh
source "$(dirname "$0")/harness.sh"

# The pointer is put back in the middle first (and has arrived there before the program
# starts), so that each run sees the same moves.
launch_screensaver() {
  x11 xdotool mousemove 960 540
  wait_until 10 pointer_is_at 960 540 || fail "the pointer did not move to the middle" || return 1
  launch "$@"
}
pointer_is_at() { [[ $(x11 xdotool getmouselocation) == "x:$1 y:$2 "* ]]; }

window_id() {
  local id
  id=$(xdotool search --onlyvisible --name '^Lumabreeze$' 2>/dev/null | head -n 1)
  [[ -n $id ]] && echo "$id"
}
has_window() { [[ -n $(window_id) ]]; }

# SDL opens two connections to the display.
has_connected() { (($(connections) >= 2)); }
has_connected_or_exited() { has_connected || has_exited; }
has_window_or_exited() { has_window || has_exited; }

start_screensaver() {
  launch_screensaver /s
  wait_until 20 has_connected_or_exited || fail "did not connect to the display" || return 1
  wait_until 20 has_window_or_exited || fail "no window appeared" || return 1
  if has_exited; then
    wait "$app_pid"
    fail "ended before its window appeared, status $?: $(cat "$work/stdout" "$work/stderr")"
    app_pid=""
    return 1
  fi
  expect_scene_in 1920x1080+0+0
}

case_configure_and_preview_quit_at_once() {
  local arguments
  for arguments in "/c" "/p 1234" "-C:5678"; do
    # shellcheck disable=SC2086
    launch_screensaver $arguments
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

# Last: the X server goes away under the running window.
case_a_lost_display_ends_it_quietly() {
  start_screensaver || return 1
  lose_display
  expect_clean_exit "the X server was killed"
}

case_sigterm_ends_it_quietly() {
  start_screensaver || return 1
  kill -TERM "$app_pid"
  expect_clean_exit "SIGTERM"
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
  # What is checked is that the saver has not come on: the wait is the check's length,
  # well past the one second after which it would.
  sleep 2.5
  local state
  state=$("$screen_saver_probe" 2>&1)
  x11 "$screen_saver_probe" -1 >/dev/null
  [[ $state == off* ]] || fail "with SDL's inhibition the saver is $state" || return 1
  x11 xdotool key space
  expect_clean_exit "a key press"
}

# While the X server's own screen saver blanks the screen nothing is drawn and the
# program sleeps; it draws again at once when the saver goes off, and input still ends it.
case_rests_while_the_display_screen_saver_blanks_the_screen() {
  start_screensaver || return 1
  x11 xset s activate
  expect_rest "the screen saver blanks the screen" || { x11 xset s reset; return 1; }
  expect_first_frames_after 256x256+832+412 activate_screen_saver reset-screen-saver ||
    { x11 xset s reset; return 1; }
  x11 xset s activate
  expect_quiet_after "the screen saver came on again" || return 1
  x11 xdotool key space
  expect_clean_exit "a key press while the screen is blanked"
}

start_display
run_cases \
  case_configure_and_preview_quit_at_once \
  case_no_display_ends_quietly \
  case_window_covers_the_screen_and_shows_the_scene \
  case_small_cursor_move_does_not_end_a_larger_one_does \
  case_key_release_alone_does_not_end_it \
  case_wheel_does_not_end_it_a_button_does \
  case_close_request_ends_it \
  case_sigterm_ends_it_quietly \
  case_the_display_screen_saver_still_comes_on \
  case_the_screen_saver_check_sees_a_wake_lock \
  case_rests_while_the_display_screen_saver_blanks_the_screen \
  case_a_lost_display_ends_it_quietly
