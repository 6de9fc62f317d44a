#!/usr/bin/env bash
# End-to-end checks of the Debian package under real screensaver daemons, the way a user
# of the package meets them. MATE's: the package installed, the theme chosen through
# GSettings, the screen blanked and unblanked through the daemon's own command; the
# daemon must start the packaged program from the folder it accepts, with -root, in its
# own window; its preferences dialog must preview it the same way. Then XScreenSaver with
# the desktop entry's command in its `programs:` line. Each time the scene must fill the
# window and the program must end with status 0 after the deactivation or the dialog's
# closing (how soon is reported). First of all, an installation under another prefix
# must not be run by MATE's daemon at all. Last, XScreenSaver's settings dialog must read
# the packaged description of the program.
# The suite installs the package into this system and removes it again whatever
# happens, so it needs root and stays away from a system that has Lumabreeze already.
# The daemons run as `nobody` (as they would as an ordinary user; XScreenSaver refuses to
# run programs as root), each with a temporary home for its settings and caches.
# Usage: screensaver_daemons.sh BUILD_DIR PATH_TO_SEND_CLOSE_REQUEST PATH_TO_SCENE_PROBE
set -uo pipefail

build=$(realpath "$1")
send_close_request=$2
scene_probe=$3
binary=/usr/bin/lumabreeze
display_program=/usr/libexec/xscreensaver/lumabreeze
skipped=77 # the status CTest reads as "skipped"

if (($(id -u) != 0)); then
  echo "skipped: installing the package needs root"
  exit "$skipped"
fi
package_state=$(dpkg-query -W -f='${db:Status-Status}' lumabreeze 2>/dev/null)
if [[ -n $package_state && $package_state != not-installed ]] ||
  [[ -e $binary || -e $display_program ]]; then
  echo "skipped: Lumabreeze is on this system already (package state '$package_state');" \
    "this suite installs and removes a package of its own"
  exit "$skipped"
fi

# shellcheck source=tests/e2e-linux/harness.sh
source "$(dirname "$0")/harness.sh"
# An interrupted run still removes the package: these signals end the script through its
# EXIT trap.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

package_installed=false
daemon=""            # mate-screensaver, mate-screensaver-preferences, xscreensaver or
                     # xscreensaver-settings
daemon_home=""       # its user's home, outside $work so that `nobody` can reach it
daemon_runner_pid="" # the process started in the background: the daemon or its session
trace_pid=""         # strace, watching the program for its exit status
data_dirs=/usr/local/share:/usr/share # where the daemon's user finds desktop entries
other_prefix=""      # an installation under another prefix than the package's

cleanup_suite() {
  stop_trace
  stop_daemon
  remove_package
  if [[ -n $other_prefix ]]; then rm -rf "$other_prefix"; fi
}

# dpkg itself rather than apt, which spends several seconds more on its package lists
# for each call. Like apt with a lock timeout, it waits while another installation holds
# the lock, but not so long that the suite's time limit could cut off the removal. The
# package's dependencies are the libraries the build linked, so they are installed.
dpkg_waiting() {
  local log=$1 deadline=$((SECONDS + 240))
  shift
  until dpkg "$@" >"$log" 2>&1; do
    if ! grep -q 'lock' "$log" || ((SECONDS >= deadline)); then return 1; fi
    sleep 2
  done
}

install_package() {
  (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package") \
    >"$work/cpack.log" 2>&1 || fail "cpack failed: $(tail -5 "$work/cpack.log")" || return 1
  local deb
  deb=$(ls "$work"/package/*.deb) || return 1
  # Set first, so that a half-finished installation is removed too.
  package_installed=true
  dpkg_waiting "$work/install.log" --install "$deb" ||
    fail "installing failed: $(tail -5 "$work/install.log")"
}

remove_package() {
  if $package_installed; then
    dpkg_waiting "$work/remove.log" --purge lumabreeze ||
      echo "    removing the package failed: $(tail -5 "$work/remove.log")"
    package_installed=false
  fi
}

# A home for the daemon's user with the XDG folders inside it; the caller fills it and
# hands it to `nobody`. Whatever a failed case left running goes first.
make_daemon_home() {
  stop_trace
  stop_daemon
  daemon_home=$(mktemp -d)
  mkdir -m 700 "$daemon_home"/{.config,.cache,.local,.local/share,runtime}
}

# Runs a command as the daemon's user in the daemon's environment: nothing of this
# shell's session, the home and XDG folders inside the temporary home, the desktop MATE
# (the desktop entry is shown in it), and the daemon's D-Bus session once there is one.
as_daemon_user() {
  local bus=()
  [[ -s $daemon_home/bus-address ]] &&
    bus=("DBUS_SESSION_BUS_ADDRESS=$(cat "$daemon_home/bus-address")")
  runuser -u nobody -- env -i PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
    DISPLAY="$DISPLAY" HOME="$daemon_home" XDG_CONFIG_HOME="$daemon_home/.config" \
    XDG_CACHE_HOME="$daemon_home/.cache" XDG_DATA_HOME="$daemon_home/.local/share" \
    XDG_RUNTIME_DIR="$daemon_home/runtime" XDG_DATA_DIRS="$data_dirs" \
    XDG_CURRENT_DESKTOP=MATE NO_AT_BRIDGE=1 "${bus[@]}" "$@"
}

# The daemon's command only once the bus is known: without an address it would start a
# bus of its own.
mate_screensaver_answers() {
  [[ -s $daemon_home/bus-address ]] &&
    as_daemon_user mate-screensaver-command --query 2>/dev/null | grep -q 'screensaver is'
}

# Starts COMMAND (MATE's daemon or its preferences) in a D-Bus session of its own, with
# the theme chosen as a user would choose it: one theme, Lumabreeze's, and no lock
# (unblanking would otherwise ask for a password).
start_in_mate_session() {
  make_daemon_home
  cat >"$daemon_home/session" <<'SESSION'
#!/bin/sh
# Inside the private session bus: tell the suite where the bus is, choose the theme, run
# the command in the foreground.
echo "$DBUS_SESSION_BUS_ADDRESS" >"$HOME/bus-address"
gsettings set org.mate.screensaver mode single &&
  gsettings set org.mate.screensaver themes "['screensavers-lumabreeze']" &&
  gsettings set org.mate.screensaver lock-enabled false || exit 1
echo "$$" >"$HOME/command.pid"
exec "$@"
SESSION
  chmod 755 "$daemon_home/session"
  chown -R nobody: "$daemon_home"
  daemon=$1
  as_daemon_user dbus-run-session -- "$daemon_home/session" "$@" >"$work/daemon.log" 2>&1 &
  daemon_runner_pid=$!
}

start_mate_screensaver() {
  start_in_mate_session mate-screensaver --no-daemon --debug
  wait_until 30 mate_screensaver_answers ||
    fail "the daemon did not start: $(tail -5 "$work/daemon.log")"
}

# Starts XScreenSaver with COMMAND as its one program, blanking at once when asked.
start_xscreensaver() {
  make_daemon_home
  write_xscreensaver_config "$daemon_home" "$1"
  chown -R nobody: "$daemon_home"
  daemon=xscreensaver
  start_xscreensaver_daemon "$work/daemon.log" as_daemon_user || return 1
  daemon_runner_pid=$xscreensaver_pid
}

daemon_has_ended() { ! kill -0 "$daemon_runner_pid" 2>/dev/null; }

# Asks the daemon to exit and waits for it (and, for MATE's, the end of its session,
# which takes its bus and the settings service with it); ends it if it does not go.
stop_daemon() {
  if [[ -n $daemon_runner_pid ]]; then
    case $daemon in
      mate-screensaver) as_daemon_user mate-screensaver-command --exit >/dev/null 2>&1 ;;
      xscreensaver) as_daemon_user xscreensaver-command -exit >/dev/null 2>&1 ;;
      xscreensaver-settings) kill "$(cat "$daemon_home/command.pid")" 2>/dev/null ;;
      *) close_preferences ;;
    esac
    if ! wait_until 10 daemon_has_ended; then
      # The command in a D-Bus session first: ending the session leaves it running.
      [[ -s $daemon_home/command.pid ]] &&
        kill "$(cat "$daemon_home/command.pid")" 2>/dev/null
      kill "$daemon_runner_pid" 2>/dev/null
      wait_until 5 daemon_has_ended || kill -KILL "$daemon_runner_pid" 2>/dev/null
    fi
    wait "$daemon_runner_pid" 2>/dev/null
    daemon_runner_pid=""
  fi
  if [[ -n $daemon_home ]]; then
    rm -rf "$daemon_home"
    daemon_home=""
  fi
}

# The preferences dialog, the top-level window MATE's preferences open.
preferences_window() {
  x11 xdotool search --name '^Screensaver Preferences$' | head -n 1
}

# Closes the dialog as a window manager's close button does.
close_preferences() {
  local window
  window=$(preferences_window) && [[ -n $window ]] && x11 "$send_close_request" "$window"
}

stop_trace() {
  if [[ -n $trace_pid ]]; then
    kill "$trace_pid" 2>/dev/null
    wait "$trace_pid" 2>/dev/null
    trace_pid=""
  fi
}

# The program at EXECUTABLE (the packaged one unless given), run by the daemon's user on
# this suite's display (other suites may run copies of their own meanwhile; XScreenSaver
# adds the screen to the display's name); sets program_pid.
find_program() {
  local executable=${1:-$binary} pid
  for pid in $(pgrep -u nobody -x lumabreeze); do
    if [[ $(readlink "/proc/$pid/exe" 2>/dev/null) == "$executable" ]] &&
      tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null |
      grep -qFx -e "DISPLAY=$DISPLAY" -e "DISPLAY=$DISPLAY.0"; then
      program_pid=$pid
      return 0
    fi
  done
  return 1
}

# Ended: gone, or a zombie its parent has not collected yet.
has_ended() {
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 0
  [[ -z $state || $state == Z ]]
}

is_traced() { ! grep -q '^TracerPid:[[:space:]]*0$' "/proc/$1/status" 2>/dev/null; }

# After the daemon was asked to blank: it starts the packaged program as COMMAND (its
# arguments separated by spaces) in a viewable window of its own, of the SIZE given
# (WxH), and the scene shows and moves in it. Sets program_pid and starts watching for
# the exit status: the daemons do not report it (MATE's logs only a non-zero exit and
# nothing for a death by signal; XScreenSaver's helper that starts the program does not
# wait for it), so strace, attached to the running program, does.
expect_program_started_as() {
  local expected_command=$1 size=$2
  program_pid=""
  if ! wait_until 20 find_program; then
    fail "the daemon started no program:" \
      "$(grep -i 'command\|job\|launch' "$work/daemon.log" | tail -5)"
    return 1
  fi
  strace -q -e trace=none -e signal=none -o "$work/exit.trace" -p "$program_pid" \
    2>"$work/strace.err" &
  trace_pid=$!
  wait_until 5 is_traced "$program_pid" ||
    fail "strace could not attach: $(cat "$work/strace.err")" || return 1

  local command_line user window
  command_line=$(tr '\0' ' ' <"/proc/$program_pid/cmdline")
  user=$(stat -c %U "/proc/$program_pid")
  window=$(tr '\0' '\n' <"/proc/$program_pid/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p')
  echo "    started as '$command_line' by $user with XSCREENSAVER_WINDOW=$window"
  [[ $command_line == "$expected_command " ]] ||
    fail "not started as '$expected_command'" || return 1
  [[ $user == nobody ]] || fail "not running as the daemon's user" || return 1
  local root_window window_info
  root_window=$(x11 xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
  [[ -n $window ]] && window_info=$(x11 xwininfo -id "$window") ||
    fail "no window '$window'" || return 1
  (($(printf '%d' "$window") != $(printf '%d' "$root_window"))) ||
    fail "was handed the root window" || return 1
  local x y width height
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$window_info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$window_info")
  width=$(sed -n 's/.*Width: *//p' <<<"$window_info")
  height=$(sed -n 's/.*Height: *//p' <<<"$window_info")
  if ! grep -q 'Map State: IsViewable' <<<"$window_info" || [[ ${width}x$height != "$size" ]]
  then
    fail "the daemon's window is not a viewable one of $size: $window_info"
    return 1
  fi

  local region=${size}+$x+$y
  wait_until 20 shows_sky "$region" ||
    fail "no scene in the daemon's window ($(cat "$work/scene-probe.log"))" || return 1
  keeps_changing "$region"
}

# Runs COMMAND, which unblanks or closes; the program must end, with status 0. How soon
# is reported, as the display-program suite does: the time includes the daemon's own
# handling of the command, which a loaded machine has stretched to seconds, so speed is
# left to tools/measure-linux; the limit here is for a program that does not end.
expect_end_with_status_0_after() {
  local what="$*" started_ms ended_ms
  what=${what#x11 as_daemon_user }
  started_ms=$(now_ms)
  "$@" >/dev/null || fail "'$what' failed" || return 1
  wait_until 30 has_ended "$program_pid" || fail "still running 30 s after '$what'" || return 1
  ended_ms=$(now_ms)
  wait_until 5 has_ended "$trace_pid" || fail "strace did not end" || return 1
  wait "$trace_pid"
  trace_pid=""
  echo "    ended $((ended_ms - started_ms)) ms after '$what': $(cat "$work/exit.trace")"
  grep -qx '+++ exited with 0 +++' "$work/exit.trace" ||
    fail "exit status not 0" || return 1
}

# Before the package: an installation under another prefix, whose desktop entry the
# daemon finds as it finds one under /usr/local. The program is not in the daemon's
# folders, and the entry's TryExec keeps it from being a theme at all, so blanking starts
# nothing.
case_mate_screensaver_cannot_run_an_installation_under_another_prefix() {
  other_prefix=$(mktemp -d)
  chmod 755 "$other_prefix"
  cmake --install "$build" --prefix "$other_prefix" >"$work/install-prefix.log" 2>&1 ||
    fail "cmake --install failed: $(tail -5 "$work/install-prefix.log")" || return 1
  data_dirs=$other_prefix/share:/usr/local/share:/usr/share
  start_mate_screensaver || return 1
  x11 as_daemon_user mate-screensaver-command --activate >/dev/null ||
    fail "--activate failed" || return 1
  wait_until 10 grep -q 'Could not find information for theme: screensavers-lumabreeze' \
    "$work/daemon.log" || fail "the daemon did not look for the theme and miss it" ||
    return 1
  # Nothing should start: a second more, for a start that the log line could precede.
  sleep 1
  ! find_program "$other_prefix/bin/lumabreeze" ||
    fail "the daemon started '$(tr '\0' ' ' <"/proc/$program_pid/cmdline")'" || return 1
  x11 as_daemon_user mate-screensaver-command --deactivate >/dev/null
  stop_daemon
  data_dirs=/usr/local/share:/usr/share
  rm -rf "$other_prefix"
  other_prefix=""
}

case_the_package_installs() {
  install_package || return 1
  [[ $(readlink -f "$display_program") == "$binary" ]] ||
    fail "$display_program is not the packaged program" || return 1
  # `man lumabreeze` finds the packaged page.
  [[ $(man -w lumabreeze 2>&1) == /usr/share/man/man1/lumabreeze.1.gz ]] ||
    fail "man finds '$(man -w lumabreeze 2>&1)'" || return 1
}

case_mate_screensaver_runs_it_in_its_window() {
  $package_installed || fail "the package is not installed" || return 1
  start_mate_screensaver || return 1
  x11 as_daemon_user mate-screensaver-command --activate >/dev/null ||
    fail "--activate failed" || return 1
  expect_program_started_as "$display_program -root" 1920x1080 || return 1
  expect_end_with_status_0_after x11 as_daemon_user mate-screensaver-command --deactivate ||
    return 1
  # The daemon logs the program's error output, and a non-zero exit in these words.
  ! grep -q 'Wait on child process failed\|command output' "$work/daemon.log" ||
    fail "the daemon reports: $(grep 'Wait on child\|command output' "$work/daemon.log")" ||
    return 1
  stop_daemon
}

# The preferences dialog previews the chosen theme in a small window of its own, with
# the same command; closing the dialog ends the program.
case_mate_preferences_preview_it() {
  $package_installed || fail "the package is not installed" || return 1
  start_in_mate_session mate-screensaver-preferences
  expect_program_started_as "$display_program -root" 480x300 || return 1
  expect_end_with_status_0_after close_preferences || return 1
  stop_daemon
}

# The desktop entry's command, as it stands, in XScreenSaver's `programs:` line; the
# daemon starts it with the option spelt --root.
case_xscreensaver_runs_the_desktop_entry_command() {
  $package_installed || fail "the package is not installed" || return 1
  local command
  command=$(sed -n 's/^Exec=//p' /usr/share/applications/screensavers/lumabreeze.desktop)
  start_xscreensaver "$command" || return 1
  x11 as_daemon_user xscreensaver-command -activate >/dev/null ||
    fail "-activate failed" || return 1
  expect_program_started_as "${command/ -root/ --root}" 1920x1080 || return 1
  expect_end_with_status_0_after x11 as_daemon_user xscreensaver-command -deactivate ||
    return 1
  stop_daemon
}

# XScreenSaver's settings dialog describes the selected program from its file in
# /usr/share/xscreensaver/config and builds the preview's command from it. With the bare
# program in `programs:`, the preview still runs it with the description's -root (and the
# preview window's ID), which it can only have taken from the packaged file. What the
# dialog shows of the description is not read here: that would take the accessibility
# bus; the packaging test checks the file's content.
case_xscreensaver_settings_reads_its_description() {
  $package_installed || fail "the package is not installed" || return 1
  make_daemon_home
  cat >"$daemon_home/.xscreensaver" <<CONFIG
mode: one
selected: 0
programs: "Lumabreeze" $display_program \\n
CONFIG
  chown -R nobody: "$daemon_home"
  daemon=xscreensaver-settings
  # The dialog's own process ID, which ends it (the process started here is a shell).
  as_daemon_user sh -c 'echo "$$" >"$HOME/command.pid" && exec xscreensaver-settings' \
    >"$work/daemon.log" 2>&1 &
  daemon_runner_pid=$!
  program_pid=""
  wait_until 20 find_program ||
    fail "the settings dialog previewed nothing: $(tail -5 "$work/daemon.log")" || return 1
  local command_line
  command_line=$(tr '\0' ' ' <"/proc/$program_pid/cmdline")
  echo "    the settings dialog previews it as '$command_line'"
  [[ $command_line == "$display_program -root --window-id 0x"* ]] ||
    fail "not previewed with the description's command" || return 1
  stop_daemon
  # The preview ends with the dialog's window.
  wait_until 5 has_ended "$program_pid" || fail "the preview outlived the dialog" || return 1
}

start_display
run_cases \
  case_mate_screensaver_cannot_run_an_installation_under_another_prefix \
  case_the_package_installs \
  case_mate_screensaver_runs_it_in_its_window \
  case_mate_preferences_preview_it \
  case_xscreensaver_runs_the_desktop_entry_command \
  case_xscreensaver_settings_reads_its_description
