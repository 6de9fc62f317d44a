#!/usr/bin/env bash
# Checks what the Linux build installs: `cmake --install` lays out bin/lumabreeze, the
# same program reached as libexec/xscreensaver/lumabreeze, and the screensaver desktop
# entry under a prefix, and `cpack -G DEB` makes a package that installs the same three
# under /usr.
# Usage: run.sh BUILD_DIR [RUNNER...]
# RUNNER is the command that starts the installed program, for a cross build's package
# (an emulator); none for the native one.
set -uo pipefail

build=$(realpath "$1")
runner=("${@:2}")
source_dir=$(realpath "$(dirname "$0")/../..")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok - $what"
  else
    echo "not ok - $what"
    failures=$((failures + 1))
  fi
}

# The program answers a malformed window ID with status 2 without needing a display.
runs() {
  local status
  "${runner[@]}" "$1" --window-id not-an-id 2>/dev/null
  status=$?
  ((status == 2))
}

# Laid out under PREFIX: the program, a relative link to it where MATE's and Xfce's
# screensaver daemons look for programs, and the desktop entry exactly as in the sources,
# naming the program there.
lays_out() {
  local prefix=$1 entry=$1/share/applications/screensavers/lumabreeze.desktop
  local display_program=$1/libexec/xscreensaver/lumabreeze
  [[ -x $prefix/bin/lumabreeze ]] || { echo "    no $prefix/bin/lumabreeze"; return 1; }
  runs "$prefix/bin/lumabreeze" || { echo "    the installed program does not run"; return 1; }
  [[ $(readlink "$display_program") == ../../bin/lumabreeze ]] ||
    { echo "    $display_program is not a relative link to bin/lumabreeze"; return 1; }
  runs "$display_program" || { echo "    the program does not run through the link"; return 1; }
  cmp -s "$entry" "$source_dir/src/app/x11/lumabreeze.desktop" ||
    { echo "    no desktop entry at $entry"; return 1; }
  grep -qx 'Exec=/usr/libexec/xscreensaver/lumabreeze -root' "$entry" ||
    { echo "    Exec is not '/usr/libexec/xscreensaver/lumabreeze -root'"; return 1; }
  desktop-file-validate --no-hints "$entry" || { echo "    the desktop entry is not valid"; return 1; }
}

installs_under_a_prefix() {
  cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; return 1; }
  lays_out "$work/prefix"
}

deb_installs_all_three_under_usr() {
  (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package") \
    >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; return 1; }
  local deb
  deb=$(ls "$work"/package/*.deb) || return 1
  echo "    $(basename "$deb"): $(dpkg-deb -f "$deb" Architecture), $(dpkg-deb -f "$deb" Depends)"
  local files expected
  files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}')
  expected=$'./usr/bin/lumabreeze\n./usr/libexec/xscreensaver/lumabreeze\n'
  expected+='./usr/share/applications/screensavers/lumabreeze.desktop'
  [[ $files == "$expected" ]] || { echo "    the package holds: $files"; return 1; }
  dpkg-deb -f "$deb" Depends | grep -q libsdl2 || { echo "    no dependency on SDL2"; return 1; }
  dpkg-deb -x "$deb" "$work/root"
  lays_out "$work/root/usr"
}

check "cmake --install lays out the program, its link and the desktop entry" \
  installs_under_a_prefix
check "cpack -G DEB makes a package that installs all three under /usr" \
  deb_installs_all_three_under_usr
echo "$((2 - failures)) passed, $failures failed"
((failures == 0))
