# shellcheck shell=bash
# A private, temporary Wine prefix for running console programs of the Windows build:
# sourced by the scripts beside it. Sets $work (a temporary folder, removed on exit and
# its logs kept when the script fails; tests/work_folder.sh), a quiet private prefix
# inside it and wine_run, which starts a program of the Windows build in the prefix
# (scripts/wine-prefix.sh); the first boot runs without a display.

for tool in wine wineserver wineboot; do
  command -v "$tool" >/dev/null || {
    echo "FAIL: $tool is not installed"
    exit 1
  }
done

# shellcheck source=tests/work_folder.sh
source "$(dirname "${BASH_SOURCE[0]}")/../work_folder.sh"
# shellcheck source=scripts/wine-prefix.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-prefix.sh"
make_work_folder wine-core
use_private_wine_prefix "$work"
unset DISPLAY

cleanup() {
  local status=$?
  stop_wine_server
  end_work_folder "$status"
}
trap cleanup EXIT

# wine_run PROGRAM [ARGUMENT...]: runs a program in the prefix, ending with its status.
wine_run() { "${wine[@]}" "$@"; }

# One server for the boot and every program run in the prefix after it, kept until
# cleanup: a server still exiting after one program can drop the next one's connection.
wineserver -p || {
  echo "FAIL: wineserver -p failed"
  exit 1
}

"${wineboot[@]}" -i >"$work/wineboot.log" 2>&1 || {
  echo "FAIL: wineboot -i failed: $(tail -5 "$work/wineboot.log")"
  exit 1
}
