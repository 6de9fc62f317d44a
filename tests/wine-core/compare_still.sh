#!/usr/bin/env bash
# lumabreeze-still.exe under Wine against the Linux lumabreeze-still: long scene runs
# (the cases where the two C libraries' sines once drifted apart), a frame as PNG and a
# usage error, byte for byte. Windows line ends (CRLF) are the only difference allowed.
# Usage: compare_still.sh PATH/TO/lumabreeze-still.exe PATH/TO/lumabreeze-still
set -u -o pipefail

windows_still=${1:?path of lumabreeze-still.exe}
linux_still=${2:?path of lumabreeze-still}
for program in "$windows_still" "$linux_still"; do
  if [ ! -f "$program" ]; then
    echo "FAIL: $program does not exist; build the windows and release presets first"
    exit 1
  fi
done
windows_still=$(realpath "$windows_still")
linux_still=$(realpath "$linux_still")

# shellcheck source=tests/wine-core/wine_prefix.sh
source "$(dirname "$0")/wine_prefix.sh"

failures=0
# Runs both programs with the same arguments; compares the standard output and error
# (line ends made Unix ones) and the exit status.
compare_run() {
  local what=$1
  shift
  "$linux_still" "$@" >"$work/linux.out" 2>"$work/linux.err"
  local linux_status=$?
  wine "$windows_still" "$@" >"$work/windows.out" 2>"$work/windows.err"
  local windows_status=$?
  tr -d '\r' <"$work/windows.out" >"$work/windows.lf.out"
  tr -d '\r' <"$work/windows.err" >"$work/windows.lf.err"
  if [ "$linux_status" -ne "$windows_status" ]; then
    echo "FAIL: $what: exit status $linux_status on Linux, $windows_status on Windows"
    failures=$((failures + 1))
  elif ! cmp -s "$work/linux.out" "$work/windows.lf.out" ||
    ! cmp -s "$work/linux.err" "$work/windows.lf.err"; then
    echo "FAIL: $what: the output differs"
    diff <(tr ',' '\n' <"$work/linux.out") <(tr ',' '\n' <"$work/windows.lf.out") | head -n 20
    diff "$work/linux.err" "$work/windows.lf.err" | head -n 5
    failures=$((failures + 1))
  else
    echo "ok [${SECONDS} s]: $what ($(wc -c <"$work/linux.out") bytes)"
  fi
}

compare_run "scene 800x600, clock bits 2024, 20000 frames" \
  scene --size 800x600 --clock-bits 2024 --frames 20000
compare_run "scene 1920x1080, clock bits 5, 60000 frames" \
  scene --size 1920x1080 --clock-bits 5 --frames 60000
compare_run "a usage error" scene --size 800x600

# The same frame written by both, into the work folder by relative names, which both
# programs read the same way.
compare_frame() {
  local what=$1
  shift
  (cd "$work" && "$linux_still" frame "$@" --out linux.png >/dev/null 2>&1)
  local linux_status=$?
  (cd "$work" && wine "$windows_still" frame "$@" --out windows.png >/dev/null 2>&1)
  local windows_status=$?
  if [ "$linux_status" -ne 0 ] || [ "$windows_status" -ne 0 ]; then
    echo "FAIL: $what: exit status $linux_status on Linux, $windows_status on Windows"
    failures=$((failures + 1))
  elif ! cmp -s "$work/linux.png" "$work/windows.png"; then
    echo "FAIL: $what: the PNG files differ"
    failures=$((failures + 1))
  else
    echo "ok [${SECONDS} s]: $what ($(wc -c <"$work/linux.png") bytes of PNG)"
  fi
}

compare_frame "frame 1366x768, clock bits 0xCAFEF00D, 1500 frames" \
  --size 1366x768 --clock-bits 0xCAFEF00D --frames 1500

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
