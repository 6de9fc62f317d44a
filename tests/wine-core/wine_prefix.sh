# shellcheck shell=bash
# A private, temporary Wine prefix for running console programs of the Windows build:
# sourced by the scripts beside it. Sets $work (a temporary folder, removed on exit and
# its logs kept when the script fails; tests/work_folder.sh), WINEPREFIX inside it, a
# quiet Wine and wine_run, which starts a program of the Windows build in the prefix;
# the first boot runs without a display.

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
# Debian's Wine server makes the folder of its socket under TMPDIR (when the user has no
# runtime folder) and never removes it: made inside the prefix, it goes with it.
export TMPDIR="$WINEPREFIX/server"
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

# Wine's loader runs here without a preloader to hold its fixed addresses, and the
# kernel starts the loader's heap anywhere up to 1 GB past its end: about one start in
# 4000 the heap sits where every Windows process maps its shared user data
# (0x7ffe0000), and the process ends with status 1 before its first line, saying why
# ("failed to map the shared user data") only on Wine's err channel. Without address
# randomisation the heap starts right after the loader, far below; the processes a
# program or the boot starts inherit that. Where the personality cannot be set (some
# container sandboxes refuse it), programs start as they are.
no_randomisation=(setarch "$(uname -m)" -R)
if ! "${no_randomisation[@]}" true 2>/dev/null; then
  echo "note: address randomisation cannot be turned off here; a Windows program may," \
    "rarely, fail to start"
  no_randomisation=()
fi

# wine_run PROGRAM [ARGUMENT...]: runs a program in the prefix, ending with its status.
wine_run() { "${no_randomisation[@]}" wine "$@"; }

# One server for the boot and every program run in the prefix after it, kept until
# cleanup: a server still exiting after one program can drop the next one's connection.
mkdir -p "$TMPDIR"
wineserver -p || {
  echo "FAIL: wineserver -p failed"
  exit 1
}

"${no_randomisation[@]}" wineboot -i >"$work/wineboot.log" 2>&1 || {
  echo "FAIL: wineboot -i failed: $(tail -5 "$work/wineboot.log")"
  exit 1
}
