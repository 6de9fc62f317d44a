# shellcheck shell=bash
# Shared by the suites that run lumabreeze.scr under Wine on a private virtual display
# (sourced, not run): the checks' reports, a temporary folder with a quiet Wine prefix
# in it, removed on exit, bounded polling, the display and the prefix themselves, and
# the launch of the program in `scr` (a path in the file system or in the prefix) with
# the pointer where a fresh Wine server believes it to be, and what the screen shows
# of it.

# shellcheck source=scripts/virtual-display.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/virtual-display.sh"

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

for tool in Xvfb xdotool xwininfo wine wineserver wineboot import compare convert; do
  command -v "$tool" >/dev/null || abort "$tool is not installed"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/lumabreeze-wine.XXXXXX")
xvfb_pid=
scr_pid=
export WINEPREFIX="$work/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"

cleanup() {
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Polls COMMAND every 0.1 s until it succeeds or TIMEOUT_S seconds have passed.
wait_until() {
  local timeout_s=$1
  shift
  local deadline_ms=$(($(now_ms) + timeout_s * 1000))
  until "$@"; do
    [ "$(now_ms)" -lt "$deadline_ms" ] || return 1
    sleep 0.1
  done
}

scr_alive() { kill -0 "$scr_pid" 2>/dev/null; }
scr_gone() { ! scr_alive; }

# Waits for the launched program to end; sets exit_status. Fails after TIMEOUT_S.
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
    wineserver -k >/dev/null 2>&1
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
  env -u DISPLAY wineboot -i >"$work/wineboot.log" 2>&1 || abort "wineboot -i failed"
  # Unmanaged windows: without a window manager, Wine's managed windows make
  # DestroyWindow wait two seconds.
  env -u DISPLAY wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
    >"$work/reg.log" 2>&1 || abort "could not set Managed=N"
  # Let the server write the registry out before the first test kills it.
  wineserver -w
}

# Every launch starts a fresh wineserver with the X pointer where the new server
# believes the cursor is (0, 0); otherwise Wine reports the difference as one large
# raw motion.
launch() {
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  xdotool mousemove 0 0
  wine "$scr" "$@" >"$work/out.log" 2>&1 &
  scr_pid=$!
}

window_line() {
  xwininfo -root -tree 2>/dev/null | grep '"Lumabreeze": ("lumabreeze.scr" "lumabreeze.scr")'
}
window_shown() { window_line >/dev/null; }

screen_hash() { import -window root rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }

# Succeeds once the screen has changed COUNT times while the program runs: proof that
# frames are being presented, and that any input sent before has been dispatched.
frames_change() {
  local count=$1 timeout_s=$2
  local deadline_ms=$(($(now_ms) + timeout_s * 1000))
  local previous current changes=0
  previous=$(screen_hash)
  while [ "$changes" -lt "$count" ]; do
    scr_alive || return 1
    [ "$(now_ms)" -lt "$deadline_ms" ] || return 1
    current=$(screen_hash)
    if [ "$current" != "$previous" ]; then
      changes=$((changes + 1))
      previous=$current
    fi
  done
}

# Launches /s and waits until the window is shown and animating.
launch_show() {
  launch /s
  if ! wait_until 60 window_shown; then
    stop_scr
    return 1
  fi
  frames_change 2 30
}

output_is_empty() { [ ! -s "$work/out.log" ]; }
