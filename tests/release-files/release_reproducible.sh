#!/usr/bin/env bash
# scripts/release, run twice, gives the same release files, each one it makes, and their
# SHA256SUMS verify. The release files are made from the commit, so a checkout with
# changes not committed skips the test.
# Usage: release_reproducible.sh SOURCE_DIR
set -uo pipefail

# shellcheck source=tests/release-files/release_runs.sh
source "$(dirname "$0")/release_runs.sh"
start_release_test release-test "${1:?source folder}"

fail() {
  echo "FAIL: $*"
  exit 1
}

# The unsigned files, without winget manifests, whatever the maintainer's environment
# holds: the signed release has its own test.
unset LUMABREEZE_SIGN_PKCS12 LUMABREEZE_SIGN_PASSWORD_FILE LUMABREEZE_SIGN_TIMESTAMP_URL \
  LUMABREEZE_RELEASE_URL
release_twice
diff -r "$work/first" "$work/second" >"$work/diff.log" ||
  fail "two runs give different files: $(cat "$work/diff.log")"
echo "ok: two runs of scripts/release give the same files"

expected="lumabreeze-$version-windows-x64.zip lumabreeze-$version-x64.msi"
expected+=" lumabreeze-$version.tar.gz lumabreeze_${version}_amd64.deb lumabreeze_${version}_arm64.deb"
expected+=" lumabreeze_${version}_armhf.deb"
listed=$(awk '{print $2}' "$work/first/SHA256SUMS" | LC_ALL=C sort | tr '\n' ' ')
[ "$listed" = "$(tr ' ' '\n' <<<"$expected" | LC_ALL=C sort | tr '\n' ' ')" ] ||
  fail "SHA256SUMS lists $listed; expected $expected"
[ "$(find "$work/first" -type f | wc -l)" -eq $(($(wc -w <<<"$expected") + 1)) ] ||
  fail "dist holds other files: $(ls "$work/first")"
(cd "$work/first" && sha256sum --strict -c SHA256SUMS) || fail "SHA256SUMS does not verify"
echo "ok: SHA256SUMS lists every release file ($expected) and verifies"
