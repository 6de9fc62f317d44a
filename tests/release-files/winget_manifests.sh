#!/usr/bin/env bash
# The winget manifests that scripts/release writes for the installer: the version,
# installer and default locale files have every field the manifest schema requires,
# of its type, and name the installer as it is (its address, SHA-256 in capitals,
# product and upgrade codes, version, name and publisher); and the check of them is no
# formality: manifests with one fault each, of the kinds a writer can make, fail it.
# Usage: winget_manifests.sh INSTALLER.msi SOURCE_DIR
set -uo pipefail

msi=$(realpath "${1:?path of the installer}")
source_dir=$(realpath "${2:?source folder}")
# shellcheck source=tests/work_folder.sh
source "$(dirname "$0")/../work_folder.sh"
make_work_folder winget-manifests
trap 'end_work_folder $?' EXIT
# shellcheck source=tests/checks.sh
source "$(dirname "$0")/../checks.sh"
# shellcheck source=tests/release-files/windows_release_helpers.sh
source "$(dirname "$0")/windows_release_helpers.sh"
# shellcheck source=scripts/windows_release.sh
source "$source_dir/scripts/windows_release.sh"
checker=$(dirname "$0")/winget_manifest_check.py
[ -f "$msi" ] || {
  echo "FAIL: $msi does not exist; build the windows preset first"
  exit 1
}
for tool in msiinfo python3; do
  command -v "$tool" >/dev/null || {
    echo "FAIL: $tool is not installed"
    exit 1
  }
done
python3 -c 'import yaml' 2>/dev/null || {
  echo "FAIL: python3-yaml is not installed"
  exit 1
}

url=https://downloads.example.org/lumabreeze/releases/1.0.0/
time=$(source_date "$source_dir")
mapfile -t expected < <(winget_expectations "$msi" "$url" "$time")
manifests=$work/winget
id=Lumabreeze.Lumabreeze

written_and_valid() {
  write_winget_manifests "$msi" "$url" "$time" "$manifests" || return 1
  local names
  names=$(find "$manifests" -type f -printf '%f\n' | LC_ALL=C sort | tr '\n' ' ')
  [ "$names" = "$id.installer.yaml $id.locale.en-US.yaml $id.yaml " ] ||
    { echo "    the manifests are $names"; return 1; }
  python3 "$checker" "$manifests" "${expected[@]}"
}

# One fault each: a description, the file, and the sed script that makes the fault.
faults=(
  "the installer's SHA-256 left out|installer|/InstallerSha256:/d"
  "the product code unquoted, which YAML reads as a mapping|installer|s/ProductCode: '\\(.*\\)'/ProductCode: \\1/"
  "an architecture winget does not know|installer|s/Architecture: x64/Architecture: amd64/"
  "a release date that is no date|installer|s/ReleaseDate: .*/ReleaseDate: '2026-02-30'/"
  "the default locale file's type as another kind's|defaultLocale|s/ManifestType: .*/ManifestType: locale/"
  "a required field left out|defaultLocale|/^License:/d"
  "a field misspelt|defaultLocale|s/^ShortDescription:/ShortDescripton:/"
  "a key twice|defaultLocale|\$a Publisher: 'Someone else'"
  "another version in the version file|version|s/PackageVersion: .*/PackageVersion: '9.9.9'/"
  "the installer of another build|installer|s/InstallerSha256: '.\\(.*\\)'/InstallerSha256: '0\\1'/"
)
fault_fails_the_check() {
  local file=$1 script=$2 copy=$work/fault
  declare -A names=([installer]=$id.installer.yaml [defaultLocale]=$id.locale.en-US.yaml
    [version]=$id.yaml)
  rm -rf "$copy" && cp -r "$manifests" "$copy" || return 1
  sed -i "$script" "$copy/${names[$file]}" || return 1
  if cmp -s "$copy/${names[$file]}" "$manifests/${names[$file]}"; then
    echo "    the fault changed nothing"
    return 1
  fi
  if python3 "$checker" "$copy" "${expected[@]}" >"$work/fault.log"; then
    echo "    the check passes it"
    return 1
  fi
  sed 's/^/  /' "$work/fault.log"
}

check "the release's manifests of $(basename "$msi") are three, valid, and name the installer as it is" \
  written_and_valid
for fault in "${faults[@]}"; do
  IFS='|' read -r what file script <<<"$fault"
  check "the check fails manifests with $what" fault_fails_the_check "$file" "$script"
done
address_is_refused() { ! write_winget_manifests "$msi" ftp://example.org "$time" "$work/ftp" 2>/dev/null; }
check "an address that is not http:// or https:// writes no manifests" address_is_refused
checks_summary
