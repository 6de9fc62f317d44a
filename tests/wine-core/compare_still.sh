#!/usr/bin/env bash
# lumabreeze-still.exe under Wine against the Linux lumabreeze-still: long scene runs
# (the cases where the two C libraries' sines once drifted apart), a frame as PNG and a
# usage error, byte for byte. Windows line ends (CRLF) are the only difference allowed.
# Usage: compare_still.sh PATH/TO/lumabreeze-still.exe PATH/TO/lumabreeze-still
set -u -o pipefail

# shellcheck source=tests/still_comparison.sh
source "$(dirname "$0")/../still_comparison.sh"
take_still_programs "${1:?path of lumabreeze-still.exe}" "${2:?path of lumabreeze-still}" \
  "windows and release"

# shellcheck source=tests/wine-core/wine_prefix.sh
source "$(dirname "$0")/wine_prefix.sh"

foreign_name="Windows"
run_foreign() { wine_run "$@"; }

compare_scene_runs
compare_frame "frame 1366x768, clock bits 0xCAFEF00D, 1500 frames" \
  --size 1366x768 --clock-bits 0xCAFEF00D --frames 1500
finish_comparison
