# shellcheck shell=bash
# A private, temporary Wine prefix for running console programs of the Windows build:
# sourced by the scripts beside it. Sets $work (a temporary folder, removed on exit and
# its logs kept when the script fails; tests/work_folder.sh), WINEPREFIX inside it and a
# quiet Wine; the first boot runs without a display.

for tool in wine wineserver wineboot; do
  command -v "$tool" >/dev/null || {
    echo "FAIL: $tool is not installed"
    exit 1
  }
done

# shellcheck source=tests/work_folder.sh
source "$(dirname "${BASH_SOURCE[0]}")/../work_folder.sh"
make_work_folder wine-core
export WINEPREFIX="$work/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"
unset DISPLAY

cleanup() {
  local status=$?
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  end_work_folder "$status"
}
trap cleanup EXIT

# One server for the boot and every program run in the prefix after it, kept until
# cleanup: a server still exiting after one program can drop the next one's connection.
mkdir -p "$WINEPREFIX"
wineserver -p || {
  echo "FAIL: wineserver -p failed"
  exit 1
}

wineboot -i >"$work/wineboot.log" 2>&1 || {
  echo "FAIL: wineboot -i failed: $(tail -5 "$work/wineboot.log")"
  exit 1
}
