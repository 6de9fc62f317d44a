#!/usr/bin/env bash
# Checks what the Linux build installs: `cmake --install` lays out bin/lumabreeze, the
# same program reached as libexec/xscreensaver/lumabreeze, the screensaver desktop entry,
# XScreenSaver's description and the manual page, uncompressed, under a prefix, as a
# distribution's packaging expects them; `cpack -G DEB` makes a package that installs the
# same under /usr with the manual page compressed, the copyright file and the changelog,
# which Debian's package checker (lintian) passes without an error or a warning. The
# copyright file's patterns must name files of the source tree, since a distribution
# reuses it for its source package. Nothing is installed into the system.
# Usage: run.sh BUILD_DIR [RUNNER...]
# RUNNER is the command that starts the installed program, for a cross build's package
# (an emulator); none for the native one.
set -uo pipefail

build=$(realpath "$1")
runner=("${@:2}")
source_dir=$(realpath "$(dirname "$0")/../..")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
# shellcheck source=tests/work_folder.sh
source "$(dirname "$0")/../work_folder.sh"
make_work_folder package
trap 'end_work_folder $?' EXIT
# shellcheck source=tests/checks.sh
source "$(dirname "$0")/../checks.sh"

# The program answers a malformed window ID with status 2 without needing a display.
runs() {
  local status
  "${runner[@]}" "$1" --window-id not-an-id 2>/dev/null
  status=$?
  ((status == 2))
}

# --help and --version print to standard output and end with status 0, with no display
# to open.
prints() {
  local program=$1 option=$2 pattern=$3 output status
  output=$(env -u DISPLAY -u WAYLAND_DISPLAY "${runner[@]}" "$program" "$option" 2>"$work/stderr")
  status=$?
  ((status == 0)) || { echo "    $option ended with status $status"; return 1; }
  [[ ! -s $work/stderr ]] || { echo "    $option wrote to standard error: $(cat "$work/stderr")"; return 1; }
  grep -q -- "$pattern" <<<"$output" || { echo "    $option printed: $output"; return 1; }
}

# The manual page renders without a warning from groff or man.
reads_as_a_manual_page() {
  local page=$1 warnings
  [[ $(head -c 4 "$page") == '.\" ' ]] || { echo "    $page is not a manual page"; return 1; }
  warnings=$(groff -ww -z -man "$page" 2>&1)
  [[ -z $warnings ]] || { echo "    groff: $warnings"; return 1; }
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || { echo "    man: $warnings"; return 1; }
  LC_ALL=C.UTF-8 man -l "$page" 2>/dev/null | grep -q -- '--window-id' ||
    { echo "    the manual page does not describe --window-id"; return 1; }
}

# XScreenSaver's description: well-formed, naming the program and the desktop entry's
# option, with a description for the settings dialog.
describes_it_to_xscreensaver() {
  local file=$1
  xmllint --noout "$file" || return 1
  [[ $(xmllint --xpath 'string(/screensaver/@name)' "$file") == lumabreeze ]] &&
    [[ $(xmllint --xpath 'string(/screensaver/@_label)' "$file") == Lumabreeze ]] &&
    [[ $(xmllint --xpath 'string(/screensaver/command/@arg)' "$file") == -root ]] &&
    [[ -n $(xmllint --xpath 'normalize-space(/screensaver/_description)' "$file") ]] ||
    { echo "    $file does not name lumabreeze, -root and a description"; return 1; }
}

# Laid out under PREFIX: the program, a relative link to it where MATE's and Xfce's
# screensaver daemons look for programs, the desktop entry exactly as in the sources,
# naming the program there, and XScreenSaver's description.
lays_out() {
  local prefix=$1 entry=$1/share/applications/screensavers/lumabreeze.desktop
  local display_program=$1/libexec/xscreensaver/lumabreeze
  [[ -x $prefix/bin/lumabreeze ]] || { echo "    no $prefix/bin/lumabreeze"; return 1; }
  runs "$prefix/bin/lumabreeze" || { echo "    the installed program does not run"; return 1; }
  [[ $(readlink "$display_program") == ../../bin/lumabreeze ]] ||
    { echo "    $display_program is not a relative link to bin/lumabreeze"; return 1; }
  runs "$display_program" || { echo "    the program does not run through the link"; return 1; }
  cmp -s "$entry" "$source_dir/packaging/lumabreeze.desktop" ||
    { echo "    no desktop entry at $entry"; return 1; }
  grep -qx 'Exec=/usr/libexec/xscreensaver/lumabreeze -root' "$entry" ||
    { echo "    Exec is not '/usr/libexec/xscreensaver/lumabreeze -root'"; return 1; }
  desktop-file-validate --no-hints "$entry" || { echo "    the desktop entry is not valid"; return 1; }
  prints "$prefix/bin/lumabreeze" --help '^Usage: lumabreeze' || return 1
  prints "$prefix/bin/lumabreeze" --version "^lumabreeze $version\$" || return 1
  describes_it_to_xscreensaver "$prefix/share/xscreensaver/config/lumabreeze.xml" || return 1
}

# The package's own documents: the manual page compressed as Debian's policy asks, the
# copyright file and the changelog.
holds_the_package_documents() {
  local prefix=$1
  gzip -dc "$prefix/share/man/man1/lumabreeze.1.gz" >"$work/lumabreeze.1" ||
    { echo "    no compressed manual page"; return 1; }
  reads_as_a_manual_page "$work/lumabreeze.1" || return 1
  cmp -s "$prefix/share/doc/lumabreeze/copyright" "$source_dir/packaging/copyright" ||
    { echo "    no copyright file"; return 1; }
  gzip -dc "$prefix/share/doc/lumabreeze/changelog.gz" | head -1 | grep -q "^lumabreeze ($version)" ||
    { echo "    no changelog of version $version"; return 1; }
}

installs_under_a_prefix() {
  cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; return 1; }
  lays_out "$work/prefix" || return 1
  reads_as_a_manual_page "$work/prefix/share/man/man1/lumabreeze.1" || return 1
  local files expected
  files=$(cd "$work/prefix" && find . ! -type d | sort)
  expected=$'./bin/lumabreeze\n./libexec/xscreensaver/lumabreeze\n'
  expected+=$'./share/applications/screensavers/lumabreeze.desktop\n./share/man/man1/lumabreeze.1\n'
  expected+='./share/xscreensaver/config/lumabreeze.xml'
  [[ $files == "$expected" ]] || { echo "    the prefix holds: $files"; return 1; }
}

# Every Files: pattern of the copyright file matches a file of the source tree (in
# Debian's copyright format * and ? work as in the shell, except that * also matches a
# slash, as find's -path does).
copyright_names_files_of_the_source() {
  local pattern status=0
  while read -r pattern; do
    if ! (cd "$source_dir" && find . -path "./$pattern" ! -type d -print -quit | grep -q .); then
      echo "    the copyright file's pattern '$pattern' matches no file of the source tree"
      status=1
    fi
  done < <(sed -n 's/^Files: *//p' "$source_dir/packaging/copyright" | tr ' ' '\n' | grep .)
  return $status
}

deb_installs_them_under_usr() {
  (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package") \
    >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; return 1; }
  local deb
  deb=$(ls "$work"/package/*.deb) || return 1
  echo "    $(basename "$deb"): $(dpkg-deb -f "$deb" Architecture), $(dpkg-deb -f "$deb" Depends)"
  local files expected
  files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}')
  expected=$'./usr/bin/lumabreeze\n./usr/libexec/xscreensaver/lumabreeze\n'
  expected+=$'./usr/share/applications/screensavers/lumabreeze.desktop\n'
  expected+=$'./usr/share/doc/lumabreeze/changelog.gz\n./usr/share/doc/lumabreeze/copyright\n'
  expected+=$'./usr/share/man/man1/lumabreeze.1.gz\n'
  expected+='./usr/share/xscreensaver/config/lumabreeze.xml'
  [[ $(sort <<<"$files") == "$expected" ]] || { echo "    the package holds: $files"; return 1; }
  dpkg-deb -f "$deb" Depends | grep -q libsdl2 || { echo "    no dependency on SDL2"; return 1; }
  dpkg-deb -x "$deb" "$work/root"
  lays_out "$work/root/usr" || return 1
  holds_the_package_documents "$work/root/usr" || return 1
  # Every tag at the levels that keep a package out of Debian (error, warning) fails.
  # lintian refuses to run as root without this option; it reads the package only.
  local report
  report=$(lintian --allow-root --fail-on error,warning --display-level '>=warning' "$deb" 2>&1) ||
    { echo "    lintian: $report"; return 1; }
}

check "cmake --install lays out the program, its link, the desktop entry, the description and the manual page" \
  installs_under_a_prefix
check "cpack -G DEB makes a package that installs them under /usr with its documents, passed by lintian" \
  deb_installs_them_under_usr
check "the copyright file's patterns name files of the source tree" \
  copyright_names_files_of_the_source
checks_summary
