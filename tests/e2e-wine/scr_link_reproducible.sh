#!/usr/bin/env bash
# lumabreeze.scr is a function of its sources alone: its link step, run twice from the
# same objects into two folders a few seconds apart, gives the same bytes, so nothing
# of the time or the folder (the header's time stamp and checksum) gets into the file.
# The link is the step that used to write the time; the compiled objects carry neither.
# Usage: scr_link_reproducible.sh PATH/TO/lumabreeze.scr (in its build tree's bin)
set -u -o pipefail

scr=${1:?path of lumabreeze.scr}
[ -f "$scr" ] || { echo "FAIL: $scr does not exist; build the windows preset first"; exit 1; }
tree=$(realpath "$(dirname "$scr")/..")
target=$(realpath --relative-to="$tree" "$scr")
# shellcheck source=tests/work_folder.sh
source "$(dirname "$0")/../work_folder.sh"
make_work_folder scr-link
trap 'end_work_folder $?' EXIT

# The link command exactly as the build ran it, last of the commands behind the .scr.
link=$(ninja -C "$tree" -t commands "$target" | tail -n 1)
[[ $link == *" -o $target "* ]] || { echo "FAIL: no link command for $target: $link"; exit 1; }
# The import library the link also writes, which goes into each folder too.
implib=$(sed -n 's/.*-Wl,--out-implib,\([^ ]*\).*/\1/p' <<<"$link")
[ -n "$implib" ] || { echo "FAIL: the link command names no import library: $link"; exit 1; }

link_into() {
  mkdir -p "$1"
  local command=${link//" -o $target "/" -o $1/lumabreeze.scr "}
  command=${command//"$implib"/"$1/liblumabreeze.dll.a"}
  (cd "$tree" && bash -c "$command") || { echo "FAIL: the link into $1 failed"; exit 1; }
}

link_into "$work/first"
# The time is what must not get in: the clock's seconds, which the header's time stamp
# counts, change before the second link.
sleep 2
link_into "$work/second/elsewhere"
if cmp "$work/first/lumabreeze.scr" "$work/second/elsewhere/lumabreeze.scr"; then
  echo "ok - two links of lumabreeze.scr, 2 s apart in two folders, are byte-identical" \
    "($(sha256sum <"$work/first/lumabreeze.scr" | cut -c1-16)...)"
else
  echo "FAIL: two links of lumabreeze.scr differ"
  exit 1
fi
