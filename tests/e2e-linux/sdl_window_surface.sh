#!/usr/bin/env bash
# The full-screen window where the X11 presenter cannot be had: under SDL's dummy video
# driver (no display at all) frames go through SDL's window surface. The program keeps
# drawing (a presenter that could not be made would end the run at once) and ends
# quietly, with status 0, on SIGTERM, as on a close request.
# Usage: sdl_window_surface.sh PATH/TO/lumabreeze
set -u -o pipefail

program=${1:?path of the Linux program}
# shellcheck source=tests/work_folder.sh
source "$(dirname "$0")/../work_folder.sh"
make_work_folder sdl-window-surface
errors=$work/stderr
pid=""
# Ended with the script, so that a script ended from outside leaves no program holding
# the test runner's output open.
trap 'status=$?; [[ -n $pid ]] && kill -KILL "$pid" 2>/dev/null; end_work_folder "$status"' EXIT

SDL_VIDEODRIVER=dummy DISPLAY= "$program" 2>"$errors" &
pid=$!
# What is checked is that it has not ended by itself: a presenter that could not be made
# ends the run at once, so three seconds are far past when it would.
sleep 3
if ! kill -0 "$pid" 2>/dev/null; then
  wait "$pid"
  echo "FAIL: the program ended on its own (status $?) instead of drawing into the window surface"
  cat "$errors"
  exit 1
fi
kill -TERM "$pid"
wait "$pid"
status=$?
pid=""
if [ "$status" -ne 0 ] || [ -s "$errors" ]; then
  echo "FAIL: SIGTERM ended it with status $status and this on the error stream:"
  cat "$errors"
  exit 1
fi
echo "ok - with SDL's window surface it draws until SIGTERM, which ends it quietly with status 0"
