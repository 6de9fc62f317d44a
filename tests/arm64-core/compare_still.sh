#!/usr/bin/env bash
# The 64-bit ARM lumabreeze-still, run under qemu-user, against the x86-64 one: a long
# scene run, a frame at an odd size as PNG and a usage error, byte for byte. The ARM
# compiler fuses multiplies and adds unless told not to, so equal output here is what
# shows the exactness rules hold on a second processor family.
# Usage: compare_still.sh PATH/TO/arm64/lumabreeze-still PATH/TO/x86-64/lumabreeze-still
set -u -o pipefail

foreign_still=${1:?path of the arm64 lumabreeze-still}
native_still=${2:?path of the x86-64 lumabreeze-still}
for program in "$foreign_still" "$native_still"; do
  if [ ! -f "$program" ]; then
    echo "FAIL: $program does not exist; build the linux-arm64 and release presets first"
    exit 1
  fi
done
foreign_still=$(realpath "$foreign_still")
native_still=$(realpath "$native_still")

# shellcheck source=tests/arm64-core/emulator.sh
source "$(dirname "$0")/emulator.sh"

foreign_name="arm64"
run_foreign() { run_arm64 "$@"; }
# shellcheck source=tests/still_comparison.sh
source "$(dirname "$0")/../still_comparison.sh"

compare_scene_runs
# Every frame up to the last is drawn: five seconds of the scene, about a minute under
# emulation.
compare_frame "frame 1001x563, clock bits 0xCAFEF00D, 300 frames" \
  --size 1001x563 --clock-bits 0xCAFEF00D --frames 300
finish_comparison
