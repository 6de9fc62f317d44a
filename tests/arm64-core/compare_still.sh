#!/usr/bin/env bash
# The 64-bit ARM lumabreeze-still, run under qemu-user, against the x86-64 one: a long
# scene run, a frame at an odd size as PNG and a usage error, byte for byte. The ARM
# compiler fuses multiplies and adds unless told not to, so equal output here is what
# shows the exactness rules hold on a second processor family.
# Usage: compare_still.sh PATH/TO/arm64/lumabreeze-still PATH/TO/x86-64/lumabreeze-still
set -u -o pipefail

arm64_still=${1:?path of the arm64 lumabreeze-still}
native_still=${2:?path of the x86-64 lumabreeze-still}
for program in "$arm64_still" "$native_still"; do
  if [ ! -f "$program" ]; then
    echo "FAIL: $program does not exist; build the linux-arm64 and release presets first"
    exit 1
  fi
done
arm64_still=$(realpath "$arm64_still")
native_still=$(realpath "$native_still")

# shellcheck source=tests/arm64-core/emulator.sh
source "$(dirname "$0")/emulator.sh"

failures=0
# Runs both programs with the same arguments; compares the standard output and error
# and the exit status.
compare_run() {
  local what=$1
  shift
  "$native_still" "$@" >"$work/native.out" 2>"$work/native.err"
  local native_status=$?
  run_arm64 "$arm64_still" "$@" >"$work/arm64.out" 2>"$work/arm64.err"
  local arm64_status=$?
  if [ "$native_status" -ne "$arm64_status" ]; then
    echo "FAIL: $what: exit status $native_status on x86-64, $arm64_status on arm64"
    failures=$((failures + 1))
  elif ! cmp -s "$work/native.out" "$work/arm64.out" ||
    ! cmp -s "$work/native.err" "$work/arm64.err"; then
    echo "FAIL: $what: the output differs"
    diff <(tr ',' '\n' <"$work/native.out") <(tr ',' '\n' <"$work/arm64.out") | head -n 20
    diff "$work/native.err" "$work/arm64.err" | head -n 5
    failures=$((failures + 1))
  else
    echo "ok [${SECONDS} s]: $what ($(wc -c <"$work/native.out") bytes)"
  fi
}

compare_run "scene 800x600, clock bits 2024, 20000 frames" \
  scene --size 800x600 --clock-bits 2024 --frames 20000
compare_run "scene 1920x1080, clock bits 5, 60000 frames" \
  scene --size 1920x1080 --clock-bits 5 --frames 60000
compare_run "a usage error" scene --size 800x600

# The same frame written by both, into the work folder by relative names.
compare_frame() {
  local what=$1
  shift
  (cd "$work" && "$native_still" frame "$@" --out native.png >/dev/null 2>&1)
  local native_status=$?
  (cd "$work" && run_arm64 "$arm64_still" frame "$@" --out arm64.png >/dev/null 2>&1)
  local arm64_status=$?
  if [ "$native_status" -ne 0 ] || [ "$arm64_status" -ne 0 ]; then
    echo "FAIL: $what: exit status $native_status on x86-64, $arm64_status on arm64"
    failures=$((failures + 1))
  elif ! cmp -s "$work/native.png" "$work/arm64.png"; then
    echo "FAIL: $what: the PNG files differ"
    failures=$((failures + 1))
  else
    echo "ok [${SECONDS} s]: $what ($(wc -c <"$work/native.png") bytes of PNG)"
  fi
}

# Every frame up to the last is drawn: five seconds of the scene, about a minute under
# emulation.
compare_frame "frame 1001x563, clock bits 0xCAFEF00D, 300 frames" \
  --size 1001x563 --clock-bits 0xCAFEF00D --frames 300

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
