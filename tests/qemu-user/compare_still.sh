#!/usr/bin/env bash
# An ARM build's lumabreeze-still, run under qemu-user, against the x86-64 one: long
# scene runs, a frame at an odd size as PNG and a usage error, byte for byte. The 64-bit
# ARM compiler fuses multiplies and adds unless told not to, and 32-bit ARM has 32-bit
# sizes and another floating-point unit, so equal output here is what shows the
# exactness rules hold on other processor families.
# Usage: compare_still.sh ARCHITECTURE PATH/TO/ARM/lumabreeze-still PATH/TO/x86-64/lumabreeze-still
# ARCHITECTURE is arm64 or armhf.
set -u -o pipefail

architecture=${1:?architecture: arm64 or armhf}
# shellcheck source=tests/still_comparison.sh
source "$(dirname "$0")/../still_comparison.sh"
take_still_programs "${2:?path of the ARM lumabreeze-still}" \
  "${3:?path of the x86-64 lumabreeze-still}" "linux-$architecture and release"

# shellcheck source=tests/qemu-user/emulator.sh
source "$(dirname "$0")/emulator.sh"

foreign_name=$architecture

compare_scene_runs
# Five seconds of the scene: every frame stepped, those from the last sky refresh on
# drawn.
compare_frame "frame 1001x563, clock bits 0xCAFEF00D, 300 frames" \
  --size 1001x563 --clock-bits 0xCAFEF00D --frames 300
# Upright, and a few pixels across, neither side a whole number of sky cells: other
# scales, the sky's last cells repeated, and every picture clipped at the edges.
compare_frame "frame 563x1001, clock bits 77, 120 frames" \
  --size 563x1001 --clock-bits 77 --frames 120
compare_frame "frame 7x5, clock bits 1, 30 frames" --size 7x5 --clock-bits 1 --frames 30
finish_comparison
