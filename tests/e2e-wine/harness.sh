# shellcheck shell=bash
# Shared by the suites that run lumabreeze.scr under Wine on a private virtual display
# (sourced, not run): the checks' reports, a temporary folder with a quiet Wine prefix
# in it (what it held is kept when the suite fails), bounded polling (tests/polling.sh),
# the display and the prefix themselves, the launch of the program in `scr` (a path in the file system
# or in the prefix) with the pointer where a fresh Wine server believes it to be, and
# what the screen shows of it. A suite sets `scene_probe` to the program that tells
# whether an area of the screen shows the scene's sky.

# shellcheck source=scripts/virtual-display.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/virtual-display.sh"
# shellcheck source=tests/work_folder.sh
source "$(dirname "${BASH_SOURCE[0]}")/../work_folder.sh"
# shellcheck source=scripts/wine-prefix.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-prefix.sh"

failures=0
fail() {
  echo "FAIL [${SECONDS} s]: $*"
  failures=$((failures + 1))
}
pass() { echo "ok [${SECONDS} s]: $*"; }
abort() {
  echo "FAIL [${SECONDS} s]: $*"
  exit 1
}

make_work_folder wine
xvfb_pid=
scr_pid=
use_private_wine_prefix "$work"

# The Wine server goes first: it writes into the prefix until it ends.
cleanup() {
  local status=$?
  stop_wine_server
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  end_work_folder "$status"
}
trap cleanup EXIT

for tool in Xvfb xdotool xwininfo wine wineserver wineboot import md5sum; do
  command -v "$tool" >/dev/null || abort "$tool is not installed"
done
[ -x "${scene_probe:-}" ] || abort "no scene probe: ${scene_probe:-none given}"

# Every 0.1 s: each look under Wine is a screenshot or a walk of the window tree.
poll_interval_s=0.1
# shellcheck source=tests/polling.sh
source "$(dirname "${BASH_SOURCE[0]}")/../polling.sh"

scr_alive() { kill -0 "$scr_pid" 2>/dev/null; }
scr_gone() { ! scr_alive; }

# Waits for the launched program to end; sets exit_status. Fails after TIMEOUT_S, which
# is there for a program that does not end: how soon it ends is not measured here.
wait_for_exit() {
  local timeout_s=$1
  exit_status=
  wait_until "$timeout_s" scr_gone || return 1
  wait "$scr_pid"
  exit_status=$?
  scr_pid=
}

stop_scr() {
  if [ -n "$scr_pid" ]; then
    stop_wine_server
    wait "$scr_pid" 2>/dev/null
    scr_pid=
  fi
}

# The virtual display and the Wine prefix, with what every suite needs of them.
start_display_and_prefix() {
  # -noreset: otherwise the server resets, and puts the pointer back in the middle of
  # the screen, whenever its last client disconnects (between two xdotool calls).
  start_virtual_display "$work" 1920x1080 -noreset -ardelay 60000 ||
    abort "Xvfb did not start: $(cat "$work/xvfb.log")"

  # Without DISPLAY the first boot creates no windows and is quicker.
  env -u DISPLAY "${wineboot[@]}" -i >"$work/wineboot.log" 2>&1 ||
    abort "wineboot -i failed: $(tail -5 "$work/wineboot.log")"
  # Unmanaged windows: without a window manager, Wine's managed windows make
  # DestroyWindow wait two seconds.
  env -u DISPLAY "${wine[@]}" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
    >"$work/reg.log" 2>&1 || abort "could not set Managed=N"
  # Let the server write the registry out before the first test kills it.
  wineserver -w
}

window_line() {
  xwininfo -root -tree 2>/dev/null | grep '"Lumabreeze": ("lumabreeze.scr" "lumabreeze.scr")'
}
window_shown() { window_line >/dev/null; }
# No window of a Wine program (its class names the .exe or .scr) is left on the display;
# false when the display cannot be asked.
wine_windows_gone() {
  local tree
  tree=$(xwininfo -root -tree 2>/dev/null) || return 1
  ! grep -q -E '\("[^"]*\.(exe|scr)" ' <<<"$tree"
}

# A fresh wineserver with nothing left of the last run: its windows gone from the
# display (the X server drops them only once it sees the dead programs' connections
# closed, which can come after the Wine server has ended, and until then a last frame
# still on the screen would pass for the next run's), and the X pointer where the new
# server believes the cursor to be (0, 0); otherwise Wine reports the difference as one
# large raw motion.
fresh_server() {
  stop_wine_server
  wait_until 60 wine_windows_gone ||
    abort "windows of the last run are still on the display: $(xwininfo -root -tree 2>&1 | grep -E '\.(exe|scr)"')"
  xdotool mousemove 0 0
}

# Starts the program with these arguments in the background; its output goes to out.log.
start_scr() {
  "${wine[@]}" "$scr" "$@" >"$work/out.log" 2>&1 &
  scr_pid=$!
}

launch() {
  fresh_server
  start_scr "$@"
}

# The program's window as the X display has it, from one look: WIDTHxHEIGHT+X+Y on the
# root window and its map state, as in "1920x1080+0+0 IsViewable".
window_state() {
  xwininfo -name Lumabreeze 2>/dev/null |
    awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
         /Width:/ {w=$NF} /Height:/ {h=$NF} /Map State:/ {m=$NF}
         END {print w "x" h "+" x "+" y, m}'
}
# The window is in STATE (as window_state gives it); the look is left in window_seen.
window_seen=
window_is() {
  window_seen=$(window_state)
  [ "$window_seen" = "$1" ]
}

# The area (WIDTHxHEIGHT+X+Y on the root window, a whole number of the frame's 4 x 4
# blocks from the window's top-left corner), or "window" for the whole of the program's
# window wherever it is, shows the scene's sky, as the scene probe decides from what
# every frame guarantees; its report, or why there was none, is left in scene_seen. A
# frame left on the screen passes too: whether new ones come is frames_change's to say.
scene_seen=
shows_scene() {
  local area=$1 state
  if [ "$area" = window ]; then
    read -r area state <<<"$(window_state)"
    if [ "$state" != IsViewable ]; then
      scene_seen="the window is not shown ($area ${state:-no window})"
      return 1
    fi
  fi
  scene_seen="$area: $("$scene_probe" "$area" 2>&1)"
}

# Waits up to TIMEOUT_S seconds until AREA shows the scene, while the program runs; the
# wait's last look decides (scene_shown) and is the one reported (scene_seen).
wait_for_scene() {
  scene_shown=false
  wait_until "$2" scene_shown_or_gone "$1"
  $scene_shown
}
scene_shown_or_gone() {
  if shows_scene "$1"; then scene_shown=true; else scr_gone; fi
}

# What the region (WIDTHxHEIGHT+X+Y; the whole screen unless given) shows, as a hash;
# fails when the screen could not be read, which must not pass for a change.
screen_hash() {
  if [ -n "${1:-}" ]; then
    import -window root -crop "$1" +repage rgb:- 2>/dev/null | md5sum | cut -d' ' -f1
  else
    import -window root rgb:- 2>/dev/null | md5sum | cut -d' ' -f1
  fi
}

# Succeeds once the region (the whole screen unless given) has changed COUNT times while
# the program runs: proof that frames are being presented, and that any input sent
# before has been dispatched (the program reads its messages before it draws). A frame
# left on the screen never changes.
frames_change() {
  local count=$1 timeout_s=$2 region=${3:-}
  local deadline_ms=$(($(now_ms) + timeout_s * 1000))
  local previous='' current changes=0
  while [ "$changes" -lt "$count" ]; do
    scr_alive || return 1
    [ "$(now_ms)" -lt "$deadline_ms" ] || return 1
    current=$(set -o pipefail && screen_hash "$region") || continue
    if [ -n "$previous" ] && [ "$current" != "$previous" ]; then
      changes=$((changes + 1))
    fi
    previous=$current
  done
}

# Waits until the launched program's window shows the scene in AREA (the whole screen
# unless given) and then new frames: the sky says that what is shown is the scene, the
# frames after it that the program is drawing it now. Says what was missing in
# show_failure.
shows_animating_scene() {
  local area=${1:-1920x1080+0+0}
  show_failure=
  if ! wait_for_scene "$area" 60; then
    if scr_gone; then
      show_failure="the program ended before it showed the scene"
    else
      show_failure="no scene within 60 s ($scene_seen)"
    fi
    return 1
  fi
  if ! frames_change 2 30; then
    show_failure="the scene shows ($scene_seen) but no new frames come, or the program ended"
    return 1
  fi
}

# Launches /s and waits until its window shows the scene over the whole screen and new
# frames; stops it otherwise.
launch_show() {
  launch /s
  if ! shows_animating_scene; then
    stop_scr
    return 1
  fi
}

output_is_empty() { [ ! -s "$work/out.log" ]; }
