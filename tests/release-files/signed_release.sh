#!/usr/bin/env bash
# scripts/release with a signing key and a release address, run twice: the two give the
# same files; the installer, and lumabreeze.scr both in the installer and in the zip,
# carry signatures that verify, dated by the commit; SHA256SUMS covers the signed files
# and verifies; and the winget manifests in winget/ name the signed installer. The
# release files are made from the commit, so a checkout with changes not committed
# skips the test.
# Usage: signed_release.sh SOURCE_DIR
set -uo pipefail

# shellcheck source=tests/release-files/release_runs.sh
source "$(dirname "$0")/release_runs.sh"
start_release_test signed-release "${1:?source folder}"
# shellcheck source=tests/checks.sh
source "$(dirname "$0")/../checks.sh"
# shellcheck source=tests/release-files/windows_release_helpers.sh
source "$(dirname "$0")/windows_release_helpers.sh"

unset LUMABREEZE_SIGN_TIMESTAMP_URL
make_signing_key "$work/key" || exit 1
export LUMABREEZE_RELEASE_URL=https://downloads.example.org/lumabreeze/releases/
release_twice
msi=$work/first/lumabreeze-$version-x64.msi
zip=$work/first/lumabreeze-$version-windows-x64.zip
time=$(source_date "$source_dir")

the_same_twice() { diff -r "$work/first" "$work/second"; }
every_windows_file_signed() {
  local file
  unzip -p "$zip" lumabreeze.scr >"$work/zip.scr" &&
    msiextract -C "$work/msi" "$msi" >/dev/null || return 1
  cmp "$work/zip.scr" "$work/msi/lumabreeze.scr" || return 1
  for file in "$msi" "$work/zip.scr"; do
    verified "$file" "$work/key/ca.pem" ||
      { echo "    $(basename "$file"): $(cat "$work/verify.log")"; return 1; }
    [ "$(signing_time "$file")" = "$time" ] ||
      { echo "    $(basename "$file") is not signed at the commit's time $time"; return 1; }
  done
}
sums_cover_the_signed_files() {
  grep -q " lumabreeze-$version-x64.msi\$" "$work/first/SHA256SUMS" &&
    grep -q " lumabreeze-$version-windows-x64.zip\$" "$work/first/SHA256SUMS" &&
    (cd "$work/first" && sha256sum --strict --quiet -c SHA256SUMS)
}
manifests_name_the_signed_installer() {
  local expected
  mapfile -t expected < <(winget_expectations "$msi" "$LUMABREEZE_RELEASE_URL" "$time")
  python3 "$(dirname "$0")/winget_manifest_check.py" "$work/first/winget" "${expected[@]}"
}

check "two signed runs of scripts/release give the same files" the_same_twice
check "the installer and the lumabreeze.scr in it and in the zip are signed, verify and are dated by the commit" \
  every_windows_file_signed
check "SHA256SUMS lists the signed installer and zip and verifies" sums_cover_the_signed_files
check "the winget manifests in winget/ are valid and name the signed installer" \
  manifests_name_the_signed_installer
checks_summary
