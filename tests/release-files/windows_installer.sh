#!/usr/bin/env bash
# The Windows installer under Wine, as an administrator deploys it: a silent installation
# puts lumabreeze.scr into the 64-bit system folder and the licence, the third-party
# notices and the read-me into their folder, with an entry among the installed programs
# (name, version, publisher, icon, licence); the installed screensaver runs full screen
# and ends at a key press; a later version's installer replaces it in place and an
# earlier one's refuses to; and the uninstallation leaves no file and no registry entry
# behind.
# Usage: windows_installer.sh INSTALLER.msi lumabreeze.scr SOURCE_DIR PATH/TO/scene-probe
# The .scr and the sources make the later version's installer, as the build does.
set -u -o pipefail

msi=${1:?path of the installer}
built_scr=${2:?path of the lumabreeze.scr the installer holds}
source_dir=${3:?source folder}
scene_probe=${4:?path of the scene probe}

# shellcheck source=tests/e2e-wine/harness.sh
source "$(dirname "$0")/../e2e-wine/harness.sh"

for file in "$msi" "$built_scr"; do
  [ -f "$file" ] || abort "$file does not exist; build the windows preset first"
done
for tool in msiinfo cmake iconv; do
  command -v "$tool" >/dev/null || abort "$tool is not installed"
done
msi=$(realpath "$msi")
start_display_and_prefix

# A value of the installer's Property table (msiinfo ends its lines with CR LF).
property() {
  msiinfo export "$1" Property | tr -d '\r' | awk -F'\t' -v name="$2" '$1 == name {print $2}'
}
product_code=$(property "$msi" ProductCode)
upgrade_code=$(property "$msi" UpgradeCode)
version=$(property "$msi" ProductVersion)
if [ -z "$product_code" ] || [ -z "$upgrade_code" ] || [ -z "$version" ]; then
  abort "the installer names no product code, upgrade code or version"
fi

# Windows Installer files a product in the registry by its code "packed": the first
# three groups reversed, then each of the last eight bytes with its two digits swapped.
packed_code() {
  local code=${1//[\{\}-]/} packed i
  packed=$(rev <<<"${code:0:8}")$(rev <<<"${code:8:4}")$(rev <<<"${code:12:4}")
  for ((i = 16; i < 32; i += 2)); do packed+=${code:i+1:1}${code:i:1}; done
  echo "$packed"
}

# Runs msiexec with ARGUMENTS and waits until Wine's server has written the registry
# out; sets msiexec_status.
msiexec() {
  "${wine[@]}" msiexec "$@" >"$work/msiexec.log" 2>&1
  msiexec_status=$?
  wineserver -w
}
windows_path() { "${wine[@]}" winepath -w "$1" 2>/dev/null; }

system_scr=$WINEPREFIX/drive_c/windows/system32/lumabreeze.scr
install_folder="$WINEPREFIX/drive_c/Program Files/Lumabreeze"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

# What the prefix holds: every file and folder under drive_c, and every registry key
# and value of the machine and the user, as text. Windows Installer's own folder, which
# every Windows has, comes with the first installation into a fresh prefix and stays
# (empty once nothing installed is left); what is in it counts.
snapshot() {
  local name=$1 hive
  (cd "$WINEPREFIX/drive_c" && find . ! -path ./windows/Installer | LC_ALL=C sort) >"$work/$name.files"
  : >"$work/$name.registry"
  for hive in HKLM HKCU; do
    "${wine[@]}" reg export "$hive" 'C:\registry.reg' /y >/dev/null 2>&1 ||
      abort "could not export $hive"
    iconv -f UTF-16LE -t UTF-8 "$WINEPREFIX/drive_c/registry.reg" >>"$work/$name.registry"
    rm -f "$WINEPREFIX/drive_c/registry.reg"
  done
}
# Lines of a registry snapshot that name the product: its name, and its codes as they
# are and packed.
product_lines() {
  local pattern="lumabreeze" code
  for code in "$@"; do
    pattern+="|${code//[\{\}]/}|$(packed_code "$code")"
  done
  grep -i -E "$pattern" "$work/$1.registry"
}

# The product's uninstall entry, empty when there is none (reg prints its error to the
# standard output).
uninstall_entry() {
  local entry
  entry=$("${wine[@]}" reg query "$uninstall_key\\$1" 2>/dev/null) && tr -d '\r' <<<"$entry"
}
entry_value() { awk -v name="$2" '$1 == name {sub(/^ *[^ ]+ +[^ ]+ +/, ""); print}' <<<"$1"; }

snapshot before

# --- A silent installation -------------------------------------------------------------
msiexec /i "$(windows_path "$msi")" /qn
if [ "$msiexec_status" -ne 0 ]; then
  abort "msiexec /i /qn: status $msiexec_status: $(cat "$work/msiexec.log")"
fi
if cmp -s "$system_scr" "$built_scr"; then
  pass "msiexec /i /qn installs lumabreeze.scr into the 64-bit system folder"
else
  fail "after the installation the system folder holds no lumabreeze.scr as built"
fi
crlf_text() { [ -s "$1" ] && ! grep -q -v $'\r$' "$1"; }
notices=$install_folder/THIRD-PARTY-NOTICES.txt
if crlf_text "$install_folder/LICENSE.txt" && grep -q 'MIT License' "$install_folder/LICENSE.txt" &&
  crlf_text "$notices" && grep -q 'Lockless Inc\.' "$notices" &&
  crlf_text "$install_folder/README.txt"; then
  pass "the licence, the third-party notices and the read-me are in Program Files\\Lumabreeze, with Windows line ends"
else
  fail "no licence, notices and read-me with Windows line ends in $install_folder: $(ls "$install_folder" 2>&1)"
fi

entry=$(uninstall_entry "$product_code")
expected="Lumabreeze|$version|The Lumabreeze developers|1"
actual="$(entry_value "$entry" DisplayName)|$(entry_value "$entry" DisplayVersion)"
actual+="|$(entry_value "$entry" Publisher)|$(entry_value "$entry" NoModify | sed 's/^0x//')"
if [ "$actual" = "$expected" ]; then
  pass "the installed programs list Lumabreeze $version by The Lumabreeze developers"
else
  fail "uninstall entry $product_code: name, version, publisher, no-modify $actual: $entry"
fi
comments=$(entry_value "$entry" Comments)
location=$(entry_value "$entry" InstallLocation)
readme=$(entry_value "$entry" ReadMe)
if [[ $comments == *"MIT License"* && $location == 'C:\Program Files\Lumabreeze\' &&
  $readme == 'C:\Program Files\Lumabreeze\README.txt' ]]; then
  pass "the entry names the licence, the installation folder and the read-me"
else
  fail "the entry's comments, location and read-me: $comments | $location | $readme"
fi
product_key="HKLM\\Software\\Classes\\Installer\\Products\\$(packed_code "$product_code")"
icon=$("${wine[@]}" reg query "$product_key" /v ProductIcon 2>/dev/null | tr -d '\r' |
  awk '$1 == "ProductIcon" {sub(/^ *[^ ]+ +[^ ]+ +/, ""); print}')
icon_file=$("${wine[@]}" winepath -u "$icon" 2>/dev/null)
if [ -n "$icon" ] && cmp -s "$icon_file" "$source_dir/assets/lumabreeze.ico"; then
  pass "the product's icon is the screensaver's ($icon)"
else
  fail "the product's icon: '$icon' is not the screensaver's icon"
fi

# --- The installed screensaver runs ----------------------------------------------------
# By the path that the screen saver settings give Windows.
scr='C:\windows\system32\lumabreeze.scr'
if ! launch_show; then
  fail "the installed lumabreeze.scr /s: $show_failure"
else
  # The window is listed as soon as it exists, before it is placed and mapped.
  if wait_until 30 window_is "1920x1080+0+0 IsViewable"; then
    pass "the installed lumabreeze.scr /s shows the scene ($scene_seen) full screen in new frames"
  else
    fail "the installed screensaver shows the scene, but its window is $window_seen"
  fi
  xdotool keydown a
  if ! wait_for_exit 60; then
    fail "a key press does not end the installed screensaver"
    stop_scr
  elif [ "$exit_status" -ne 0 ]; then
    fail "the installed screensaver ended with status $exit_status"
  else
    pass "a key press ends the installed screensaver with status 0"
  fi
  xdotool keyup a
fi
# Let the server that ran it write the registry out.
stop_wine_server

snapshot installed
if product_lines installed "$product_code" "$upgrade_code" >/dev/null; then
  pass "the registry names the installed product"
else
  fail "the registry does not name the installed product: its check below would see nothing"
fi

# --- A later version replaces it; an earlier one does not -------------------------------
IFS=. read -r major minor patch <<<"$version"
later_version="$major.$minor.$((patch + 1))"
later_msi=$work/later.msi
cmake -DSOURCE_DIR="$source_dir" -DLUMABREEZE_VERSION="$later_version" -DSCR="$built_scr" \
  -DOUTPUT="$later_msi" -DWORK_DIR="$work/later" -P "$source_dir/cmake/make_windows_installer.cmake" \
  >"$work/later.log" 2>&1 || abort "could not make the installer of $later_version: $(cat "$work/later.log")"
later_code=$(property "$later_msi" ProductCode)
[ "$later_code" != "$product_code" ] || abort "version $later_version has the product code of $version"
entries_named() {
  "${wine[@]}" reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r' | grep -c 'DisplayName.*REG_SZ.*Lumabreeze$'
}
msiexec /i "$(windows_path "$later_msi")" /qn
later_entry=$(uninstall_entry "$later_code")
if [ "$msiexec_status" -ne 0 ]; then
  fail "installing $later_version over $version: status $msiexec_status: $(cat "$work/msiexec.log")"
elif [ -n "$(uninstall_entry "$product_code")" ] ||
  [ "$(entry_value "$later_entry" DisplayVersion)" != "$later_version" ] ||
  [ "$(entries_named)" -ne 1 ] || [ ! -f "$system_scr" ] || [ ! -f "$notices" ]; then
  fail "after installing $later_version over $version: $("${wine[@]}" reg query "$uninstall_key" /s | grep -i -B3 -A3 lumabreeze)"
else
  pass "the installer of $later_version replaces $version in place: one entry, of $later_version"
fi
msiexec /i "$(windows_path "$msi")" /qn
if [ "$msiexec_status" -eq 0 ] || [ -n "$(uninstall_entry "$product_code")" ] ||
  [ -z "$(uninstall_entry "$later_code")" ]; then
  fail "the installer of $version over $later_version: status $msiexec_status, entries:" \
    "$("${wine[@]}" reg query "$uninstall_key" /s | grep -i -B3 -A3 lumabreeze)"
else
  pass "the installer of $version refuses to replace $later_version"
fi

# --- Uninstalling leaves nothing behind --------------------------------------------------
msiexec /x "$later_code" /qn
if [ "$msiexec_status" -ne 0 ]; then
  fail "msiexec /x /qn: status $msiexec_status: $(cat "$work/msiexec.log")"
fi
snapshot after
if [ -e "$system_scr" ] || [ -e "$notices" ] || [ -e "$install_folder" ]; then
  fail "the uninstallation leaves $(ls -d "$system_scr" "$notices" "$install_folder" 2>/dev/null)"
elif ! diff "$work/before.files" "$work/after.files" >"$work/files.diff"; then
  fail "the uninstallation leaves the files of the prefix changed: $(head -20 "$work/files.diff")"
else
  pass "after the uninstallation the prefix holds the same files as before the installation"
fi
if left=$(product_lines after "$product_code" "$later_code" "$upgrade_code"); then
  fail "the uninstallation leaves the product in the registry: $(head -20 <<<"$left")"
else
  pass "after the uninstallation no registry key or value names the product"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
