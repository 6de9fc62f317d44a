#!/usr/bin/env bash
# End-to-end checks of the display-program mode on a private virtual display: a test
# window stands in for a screensaver daemon's, named in each way a daemon names it; the
# program must draw only inside it, follow its size, ignore input, and end promptly with
# status 0 on the ending signals and when the window goes away, and rest while no one can
# see the window. Then a real XScreenSaver daemon runs it as its display program.
# Usage: display_program.sh PATH_TO_LUMABREEZE PATH_TO_X11_TEST_WINDOW PATH_TO_CURSOR_PROBE
#                           PATH_TO_FIRST_FRAME_PROBE PATH_TO_SCENE_PROBE
set -uo pipefail

binary=$1
test_window_helper=$2
cursor_probe=$3
first_frame_probe=$4
scene_probe=$5
# shellcheck source=tests/e2e-linux/harness.sh
source "$(dirname "$0")/harness.sh"
unset XSCREENSAVER_WINDOW

helper_pid=""  # the process holding the test window; ending it destroys the window
cover_pid=""   # a second test window over the whole screen
window=""      # the test window's ID, hexadecimal
xss_home=""    # XScreenSaver's user's home, outside $work so that `nobody` can reach it
xss_runner_pid=""

cleanup_suite() {
  close_cover
  close_test_window
  stop_xscreensaver
}

# Opens a test window at GEOMETRY (WxH+X+Y), of the given DEPTH if there is one, in place
# of any left by a failed case, and sets `window` to its ID.
open_test_window() {
  close_test_window
  rm -f "$work/window"
  "$test_window_helper" "$@" >"$work/window" 2>"$work/window.err" &
  helper_pid=$!
  wait_until 20 grep -q '^0x[0-9a-f]*$' "$work/window" ||
    fail "the test window did not appear: $(cat "$work/window.err")" || return 1
  window=$(head -n 1 "$work/window")
}

close_test_window() {
  if [[ -n $helper_pid ]]; then
    kill "$helper_pid" 2>/dev/null
    wait "$helper_pid" 2>/dev/null
    helper_pid=""
  fi
}

close_cover() {
  if [[ -n $cover_pid ]]; then
    kill "$cover_pid" 2>/dev/null
    wait "$cover_pid" 2>/dev/null
    cover_pid=""
  fi
}

# Every pixel of the region (WxH+X+Y) is black.
is_black() {
  [[ $(x11 import -window root -crop "$1" +repage -format '%[max]' info:) == 0 ]]
}

# Everything on the screen outside the region (WxH+X+Y) is still the black root.
black_outside() {
  local width height x y
  IFS='x+' read -r width height x y <<<"$1"
  x11 import -window root "$work/screen.png" || return 1
  local brightest
  brightest=$(convert "$work/screen.png" -fill black \
    -draw "rectangle $x,$y $((x + width - 1)),$((y + height - 1))" -format '%[max]' info:)
  [[ $brightest == 0 ]] || fail "drew outside $1 (brightest value $brightest)"
}

# Top-level windows on the screen, to see that the program opens none of its own.
top_level_windows() {
  x11 xwininfo -root -children | grep -c '^ *0x'
}

# Sends a signal and expects a quiet end with status 0; reports how soon.
expect_clean_end_on() {
  local started_ms
  started_ms=$(now_ms)
  kill "-$1" "$app_pid"
  expect_clean_exit "SIG$1" || return 1
  echo "    SIG$1: ended after $(($(now_ms) - started_ms)) ms"
}

case_bad_ids_print_one_line_and_end_with_status_2() {
  open_test_window 64x64+0+0 || return 1
  local gone=$window
  close_test_window
  # Each entry: XSCREENSAVER_WINDOW (or - for unset), then the arguments.
  local entries=(
    "- --window-id nonsense"
    "- -window-id"
    "- --window-id 0"
    "- -window-id 0x1g"
    "- --window-id $gone"
    "- -window-id $((gone))"
    "0xzz --root"
    "$gone -root"
  )
  local entry setting status
  for entry in "${entries[@]}"; do
    read -r setting arguments <<<"$entry"
    # shellcheck disable=SC2086
    if [[ $setting == - ]]; then
      "$binary" $arguments >"$work/stdout" 2>"$work/stderr"
    else
      XSCREENSAVER_WINDOW=$setting "$binary" $arguments >"$work/stdout" 2>"$work/stderr"
    fi
    status=$?
    ((status == 2)) || fail "status $status for '$entry'" || return 1
    [[ ! -s $work/stdout ]] || fail "'$entry' printed to stdout" || return 1
    [[ $(wc -l <"$work/stderr") == 1 && $(head -c 11 "$work/stderr") == "lumabreeze:" ]] ||
      fail "'$entry' did not print one line: $(cat "$work/stderr")" || return 1
    echo "    $entry: $(cat "$work/stderr")"
  done
}

# One test window for each of the four ways a daemon names it; each run draws the scene
# into it and nowhere else, opens no window, leaves the cursor showing and ends on SIGTERM.
case_each_way_of_naming_the_window_draws_only_inside_it() {
  local geometry=640x360+320+180
  local naming
  for naming in "--window-id hex" "-window-id decimal" "--root hex" "-root decimal"; do
    open_test_window "$geometry" || return 1
    local windows_before
    windows_before=$(top_level_windows)
    local option=${naming% *} id=$window
    [[ ${naming#* } == decimal ]] && id=$((window))
    if [[ $option == *window-id ]]; then
      launch "$option" "$id"
    else
      XSCREENSAVER_WINDOW=$id launch "$option"
    fi
    expect_scene_in "$geometry" || return 1
    black_outside "$geometry" || return 1
    [[ $(top_level_windows) == "$windows_before" ]] ||
      fail "$naming: a window of its own appeared" || return 1
    x11 xdotool mousemove 600 400
    local cursor
    cursor=$("$cursor_probe" 2>&1)
    [[ $cursor == visible* ]] || fail "$naming: cursor over the window is '$cursor'" || return 1
    echo "    $naming $id: drew inside only"
    expect_clean_end_on TERM || return 1
    close_test_window
  done
}

case_follows_a_resize() {
  open_test_window 640x360+320+180 || return 1
  launch --window-id "$window"
  expect_scene_in 640x360+320+180 || return 1
  x11 xdotool windowsize "$window" 960 540
  # The sky in what the smaller frames left bare, the right and the bottom thirds.
  wait_until 20 shows_sky 320x540+960+180 ||
    fail "did not fill the enlarged window ($(cat "$work/scene-probe.log"))" || return 1
  wait_until 20 shows_sky 960x180+320+540 ||
    fail "did not fill the enlarged window ($(cat "$work/scene-probe.log"))" || return 1
  black_outside 960x540+320+180 || return 1
  x11 xdotool windowsize "$window" 480 270
  wait_until 20 is_black 400x200+900+500 || fail "the uncovered part stayed drawn" || return 1
  expect_scene_in 480x270+320+180 || return 1
  black_outside 480x270+320+180 || return 1
  expect_clean_end_on TERM || return 1
  close_test_window
}

case_ignores_keys_and_mouse_moves() {
  open_test_window 640x360+320+180 || return 1
  x11 xdotool mousemove 500 300
  launch -window-id "$window"
  expect_scene_in 640x360+320+180 || return 1
  x11 xdotool mousemove 700 450 mousemove_relative 30 30 mousemove 0 0 mousemove 640 360
  x11 xdotool key space key Escape key a
  x11 xdotool click 1 click 3 click 4
  expect_still_running "input" 640x360+320+180 || return 1
  expect_clean_end_on TERM || return 1
  close_test_window
}

# A 32-bit visual's pixels have bits beyond the colour: the frame is converted to it
# rather than lent, with those bits set.
case_draws_into_a_window_of_another_pixel_format() {
  open_test_window 640x360+320+180 32 || return 1
  launch --window-id "$window"
  expect_scene_in 640x360+320+180 || return 1
  black_outside 640x360+320+180 || return 1
  expect_clean_end_on TERM || return 1
  close_test_window
}

case_ends_when_the_window_goes_away() {
  open_test_window 640x360+320+180 || return 1
  launch --window-id "$window"
  expect_scene_in 640x360+320+180 || return 1
  local started_ms
  started_ms=$(now_ms)
  close_test_window
  expect_clean_exit "the window's destruction" || return 1
  echo "    ended $(($(now_ms) - started_ms)) ms after the window was destroyed"
}

# Last: the X server goes away under the running program.
case_a_lost_display_ends_it_quietly() {
  open_test_window 640x360+320+180 || return 1
  launch --window-id "$window"
  expect_scene_in 640x360+320+180 || return 1
  lose_display
  expect_clean_exit "the X server was killed"
}

case_sigint_and_sighup_end_it_too() {
  local signal
  for signal in INT HUP; do
    open_test_window 640x360+320+180 || return 1
    XSCREENSAVER_WINDOW=$window launch -root
    expect_scene_in 640x360+320+180 || return 1
    expect_clean_end_on "$signal" || return 1
    close_test_window
  done
}

# Last but one: the root window keeps the last frame once the program has ended.
case_root_window_without_xscreensaver_window() {
  launch --root
  expect_scene_in 1920x1080+0+0 || return 1
  expect_clean_end_on TERM
}

unmap_test_window() { x11 xdotool windowunmap "$window"; }
map_cover() { x11 xdotool windowmap "$(head -n 1 "$work/cover")"; }
# While no one can see the window (the daemon unmapped it, other windows cover it, the X
# server's screen saver blanks the screen) nothing is drawn and the program sleeps; it
# draws again at once when the window can be seen.
case_rests_while_its_window_is_unmapped() {
  open_test_window 640x360+320+180 || return 1
  launch --window-id "$window"
  expect_scene_in 640x360+320+180 || return 1
  x11 xdotool windowunmap "$window"
  expect_rest "its window is unmapped" || return 1
  expect_first_frames_after 256x256+512+232 unmap_test_window map "$window" || return 1
  keeps_changing 640x360+320+180 || return 1
  expect_clean_end_on TERM || return 1
  close_test_window
}

case_rests_while_its_window_is_covered() {
  open_test_window 640x360+320+180 || return 1
  launch --window-id "$window"
  expect_scene_in 640x360+320+180 || return 1
  "$test_window_helper" 1920x1080+0+0 >"$work/cover" 2>&1 &
  cover_pid=$!
  wait_until 20 grep -q '^0x[0-9a-f]*$' "$work/cover" || fail "no covering window" || return 1
  expect_rest "other windows cover its window" || return 1
  expect_first_frames_after 256x256+512+232 map_cover unmap "$(head -n 1 "$work/cover")" ||
    return 1
  close_cover
  expect_clean_end_on TERM || return 1
  close_test_window
}

case_rests_while_the_display_screen_saver_blanks_the_screen() {
  open_test_window 640x360+320+180 || return 1
  launch --window-id "$window"
  expect_scene_in 640x360+320+180 || return 1
  x11 xset s activate
  expect_rest "the screen saver blanks the screen" || { x11 xset s reset; return 1; }
  expect_first_frames_after 256x256+512+232 activate_screen_saver reset-screen-saver ||
    { x11 xset s reset; return 1; }
  expect_clean_end_on TERM || return 1
  close_test_window
}

xscreensaver_has_ended() { ! kill -0 "$xss_runner_pid" 2>/dev/null; }

stop_xscreensaver() {
  if [[ -n $xss_runner_pid ]]; then
    x11 xscreensaver-command -exit >/dev/null 2>&1
    wait_until 10 xscreensaver_has_ended || kill "$xss_runner_pid" 2>/dev/null
    wait "$xss_runner_pid" 2>/dev/null
    xss_runner_pid=""
  fi
  if [[ -n $xss_home ]]; then
    rm -rf "$xss_home"
    xss_home=""
  fi
}

# The program as XScreenSaver's display program. The daemon refuses to run display
# programs as root, so under root it runs as `nobody`, always with a home of its own. A small wrapper
# records the program's status and output, since the daemon's helper that starts the
# program ends as soon as it has sent SIGTERM.
case_xscreensaver_runs_it_as_a_display_program() {
  xss_home=$(mktemp -d)
  cp "$binary" "$xss_home/lumabreeze"
  cat >"$xss_home/record-status" <<'WRAPPER'
#!/bin/sh
# Runs the program, passes the daemon's SIGTERM on, and writes the program's exit status.
here=$(dirname "$0")
"$@" >"$here/program.out" 2>"$here/program.err" &
child=$!
echo "$child" >"$here/program.pid"
trap 'kill -TERM "$child"' TERM INT HUP
wait "$child"
status=$?
# A signal ends the first wait early; the second gives the program's own status.
if kill -0 "$child" 2>/dev/null; then
  wait "$child"
  status=$?
fi
echo "$status" >"$here/program.status"
WRAPPER
  chmod 755 "$xss_home/lumabreeze" "$xss_home/record-status"
  write_xscreensaver_config "$xss_home" "$xss_home/record-status $xss_home/lumabreeze -root"
  local as_user=()
  if (($(id -u) == 0)); then
    chown -R nobody: "$xss_home"
    as_user=(runuser -u nobody --)
  fi
  start_xscreensaver_daemon "$work/xscreensaver.log" \
    "${as_user[@]}" env HOME="$xss_home" DISPLAY="$DISPLAY" || return 1
  xss_runner_pid=$xscreensaver_pid

  x11 xscreensaver-command -activate >/dev/null
  wait_until 20 test -s "$xss_home/program.pid" ||
    fail "the daemon started no program: $(tail -5 "$work/xscreensaver.log")" || return 1
  local pid
  pid=$(cat "$xss_home/program.pid")
  local command_line given_window
  command_line=$(tr '\0' ' ' <"/proc/$pid/cmdline")
  given_window=$(tr '\0' '\n' <"/proc/$pid/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p')
  echo "    started as '$command_line' with XSCREENSAVER_WINDOW=$given_window"
  [[ $command_line == *" --root "* && -n $given_window ]] ||
    fail "not started as a display program" || return 1
  # The last case left its last frame on the root window: the sky alone would not show
  # that this program draws; new frames do.
  wait_until 20 shows_sky 1920x1080+0+0 ||
    fail "no scene on the blanked screen ($(cat "$work/scene-probe.log"))" || return 1
  keeps_changing 1920x1080+0+0 || return 1

  local started_ms
  started_ms=$(now_ms)
  x11 xscreensaver-command -deactivate >/dev/null
  # How soon is reported: the time includes the daemon's own handling of the command.
  wait_until 30 test -s "$xss_home/program.status" ||
    fail "still running 30 s after -deactivate: $(tail -5 "$work/xscreensaver.log")" ||
    return 1
  echo "    ended $(($(now_ms) - started_ms)) ms after -deactivate," \
    "status $(cat "$xss_home/program.status")"
  [[ $(cat "$xss_home/program.status") == 0 ]] || fail "exit status not 0" || return 1
  [[ ! -s $xss_home/program.out && ! -s $xss_home/program.err ]] ||
    fail "printed: $(cat "$xss_home/program.out" "$xss_home/program.err")" || return 1
  stop_xscreensaver
}

start_display
run_cases \
  case_bad_ids_print_one_line_and_end_with_status_2 \
  case_each_way_of_naming_the_window_draws_only_inside_it \
  case_follows_a_resize \
  case_ignores_keys_and_mouse_moves \
  case_draws_into_a_window_of_another_pixel_format \
  case_ends_when_the_window_goes_away \
  case_sigint_and_sighup_end_it_too \
  case_rests_while_its_window_is_unmapped \
  case_rests_while_its_window_is_covered \
  case_rests_while_the_display_screen_saver_blanks_the_screen \
  case_root_window_without_xscreensaver_window \
  case_xscreensaver_runs_it_as_a_display_program \
  case_a_lost_display_ends_it_quietly
