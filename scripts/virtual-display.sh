# A private virtual display for the scripts and test suites that need one without a
# desktop: Xvfb on a free display number (it picks one and says which through
# -displayfd), never listening on the network. Sourced, not run.
#
#   start_virtual_display WORK_DIR WIDTHxHEIGHT [Xvfb option...]
#
# Sets xvfb_pid and exports DISPLAY; returns 1 if the server has not said its display
# number within 20 s (its messages are in WORK_DIR/xvfb.log). The caller stops it.
start_virtual_display() {
  local work=$1 size=$2
  shift 2
  local display_fd attempt
  rm -f "$work/display"
  exec {display_fd}>"$work/display"
  Xvfb -displayfd "$display_fd" -nolisten tcp "$@" -screen 0 "${size}x24" \
    >/dev/null 2>"$work/xvfb.log" &
  xvfb_pid=$!
  exec {display_fd}>&-
  for ((attempt = 0; attempt < 400; attempt++)); do
    if grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null; then
      DISPLAY=":$(head -n 1 "$work/display")"
      export DISPLAY
      return 0
    fi
    sleep 0.05
  done
  return 1
}
