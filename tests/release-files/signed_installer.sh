#!/usr/bin/env bash
# The signed Windows files under Wine, made as scripts/release makes them: lumabreeze.scr
# signed with a throwaway key, the installer made from the signed .scr and then signed
# itself. The installer's own suite (windows_installer.sh) then runs on them: the signed
# installer installs silently, the signed .scr it installed runs full screen and ends
# at a key press, a later version replaces it, and the uninstallation leaves nothing.
# Usage: signed_installer.sh lumabreeze.scr SOURCE_DIR PATH/TO/scene-probe
set -uo pipefail

scr=$(realpath "${1:?path of lumabreeze.scr}")
source_dir=$(realpath "${2:?source folder}")
scene_probe=${3:?path of the scene probe}
# shellcheck source=tests/work_folder.sh
source "$(dirname "$0")/../work_folder.sh"
make_work_folder signed-installer
trap 'end_work_folder $?' EXIT
# shellcheck source=tests/release-files/windows_release_helpers.sh
source "$(dirname "$0")/windows_release_helpers.sh"
# shellcheck source=scripts/windows_release.sh
source "$source_dir/scripts/windows_release.sh"
abort() {
  echo "FAIL: $*"
  exit 1
}
[ -f "$scr" ] || abort "$scr does not exist; build the windows preset first"
for tool in osslsigncode openssl; do
  command -v "$tool" >/dev/null || abort "$tool is not installed"
done
unset LUMABREEZE_SIGN_TIMESTAMP_URL
make_signing_key "$work/key" || abort "could not make the throwaway key"
time=$(source_date "$source_dir")
version=$(sed -n 's/^project(lumabreeze VERSION \([0-9.]*\) .*/\1/p' "$source_dir/CMakeLists.txt")

mkdir "$work/signed"
sign_windows_file "$scr" "$work/signed/lumabreeze.scr" "$time" || abort "could not sign the .scr"
cmake -DSOURCE_DIR="$source_dir" -DLUMABREEZE_VERSION="$version" \
  -DSCR="$work/signed/lumabreeze.scr" -DOUTPUT="$work/unsigned.msi" -DWORK_DIR="$work/installer" \
  -P "$source_dir/cmake/make_windows_installer.cmake" >"$work/installer.log" 2>&1 ||
  abort "could not make the installer: $(cat "$work/installer.log")"
msi=$work/signed/lumabreeze-$version-x64.msi
sign_windows_file "$work/unsigned.msi" "$msi" "$time" || abort "could not sign the installer"
for file in "$work/signed/lumabreeze.scr" "$msi"; do
  verified "$file" "$work/key/ca.pem" ||
    abort "$(basename "$file") does not verify: $(cat "$work/verify.log")"
done
echo "ok: lumabreeze.scr and the installer made from it are signed and verify"

bash "$(dirname "$0")/windows_installer.sh" "$msi" "$work/signed/lumabreeze.scr" "$source_dir" \
  "$scene_probe"
