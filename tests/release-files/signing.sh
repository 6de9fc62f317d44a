#!/usr/bin/env bash
# The Authenticode signing of the release (scripts/windows_release.sh), with a throwaway
# certificate authority and a code-signing certificate it issued: the signed .scr and
# installer verify against that authority and no other, carry the commit's date as
# their signing time, stop verifying when one byte changes, and come out the same bytes
# when signed again; and a key that cannot be used stops the release with a message
# that says why, before anything is built.
# Usage: signing.sh lumabreeze.scr INSTALLER.msi SOURCE_DIR
set -uo pipefail

scr=$(realpath "${1:?path of lumabreeze.scr}")
msi=$(realpath "${2:?path of the installer}")
source_dir=$(realpath "${3:?source folder}")
# shellcheck source=tests/work_folder.sh
source "$(dirname "$0")/../work_folder.sh"
make_work_folder signing
trap 'end_work_folder $?' EXIT
# shellcheck source=tests/checks.sh
source "$(dirname "$0")/../checks.sh"
# shellcheck source=tests/release-files/windows_release_helpers.sh
source "$(dirname "$0")/windows_release_helpers.sh"
# shellcheck source=scripts/windows_release.sh
source "$source_dir/scripts/windows_release.sh"
for tool in osslsigncode openssl; do
  command -v "$tool" >/dev/null || {
    echo "FAIL: $tool is not installed"
    exit 1
  }
done
for file in "$scr" "$msi"; do
  [ -f "$file" ] || {
    echo "FAIL: $file does not exist; build the windows preset first"
    exit 1
  }
done
unset LUMABREEZE_SIGN_TIMESTAMP_URL
# The other authority's first: the last one made is the key that signs.
make_signing_key "$work/other-key" || exit 1
make_signing_key "$work/key" || exit 1
time=$(source_date "$source_dir")
echo "not the password" >"$work/wrong-password"

signed_and_verified() {
  local file
  sign_windows_file "$scr" "$work/first.scr" "$time" &&
    sign_windows_file "$msi" "$work/first.msi" "$time" || return 1
  for file in "$work/first.scr" "$work/first.msi"; do
    verified "$file" "$work/key/ca.pem" ||
      { echo "    $(basename "$file"): $(cat "$work/verify.log")"; return 1; }
    if verified "$file" "$work/other-key/ca.pem"; then
      echo "    $(basename "$file") verifies against an authority that did not issue its certificate"
      return 1
    fi
  done
}
dated_by_the_commit() {
  local file signed
  for file in "$work/first.scr" "$work/first.msi"; do
    signed=$(signing_time "$file")
    [ "$signed" = "$time" ] ||
      { echo "    $(basename "$file") is signed at ${signed:-no time}, not at $time"; return 1; }
  done
}
# One byte of the program's code, or of the installer's cabinet (most of the file).
one_byte_changed_fails() {
  local file offset byte
  for file in first.scr first.msi; do
    cp "$work/$file" "$work/changed-$file" || return 1
    offset=$(($(stat -c %s "$work/$file") / 2))
    byte=$(od -An -tu1 -j "$offset" -N1 "$work/$file" | tr -d ' ')
    printf '%b' "\\$(printf %03o $((byte ^ 1)))" |
      dd of="$work/changed-$file" bs=1 seek="$offset" conv=notrunc status=none || return 1
    if verified "$work/changed-$file" "$work/key/ca.pem"; then
      echo "    $file with byte $offset changed still verifies"
      return 1
    fi
  done
}
signed_again_the_same() {
  sign_windows_file "$scr" "$work/second.scr" "$time" &&
    sign_windows_file "$msi" "$work/second.msi" "$time" &&
    cmp "$work/first.scr" "$work/second.scr" && cmp "$work/first.msi" "$work/second.msi"
}
wrong_password_stops_signing() {
  local output
  if output=$(LUMABREEZE_SIGN_PASSWORD_FILE=$work/wrong-password \
    sign_windows_file "$scr" "$work/wrong.scr" "$time" 2>&1); then
    echo "    it signed"
    return 1
  fi
  echo "    ${output//$'\n'/$'\n'    }"
  [[ $output == *"could not sign $scr"* && ! -e $work/wrong.scr ]]
}

# What check_windows_signing makes of the settings: the key, the password file and the
# time-stamp server given, then its status, whether it signs, and what its message must
# say (nothing, where it is empty). "key" and "password" are the test's.
settings=(
  "|||0|false|"
  "key|password||0|true|Signing with the certificate of subject=CN = Lumabreeze throwaway signer"
  "key|||1|false|LUMABREEZE_SIGN_PKCS12 is set but LUMABREEZE_SIGN_PASSWORD_FILE is not"
  "|password||1|false|LUMABREEZE_SIGN_PASSWORD_FILE is set but LUMABREEZE_SIGN_PKCS12 is not"
  "||https://timestamp.example.org|1|false|LUMABREEZE_SIGN_TIMESTAMP_URL is set, but no signing key"
  "missing.p12|password||1|false|names $work/missing.p12, which is not a file that can be read"
  "key|wrong-password||1|false|cannot be opened with the password in $work/wrong-password"
  "key/ca.pem|password||1|false|cannot be opened with the password in $work/key/password"
)
in_work() {
  case "$1" in
    key) echo "$work/key/key.p12" ;;
    password) echo "$work/key/password" ;;
    ?*) echo "$work/$1" ;;
  esac
}
settings_are_judged() {
  local key=$1 password=$2 url=$3 status=$4 signing=$5 message=$6 output result
  output=$(
    LUMABREEZE_SIGN_PKCS12=$(in_work "$key")
    LUMABREEZE_SIGN_PASSWORD_FILE=$(in_work "$password")
    LUMABREEZE_SIGN_TIMESTAMP_URL=$url
    check_windows_signing 2>&1
    echo "$? $windows_signing"
  )
  result=$(tail -1 <<<"$output")
  output=$(sed '$d' <<<"$output")
  if [[ $result != "$status $signing" ]]; then
    echo "    status and signing: $result, not $status $signing: $output"
    return 1
  fi
  if [[ -z $message && -n $output ]] || [[ $output != *"$message"* ]]; then
    echo "    the message is '$output', not '$message'"
    return 1
  fi
}

check "the signed lumabreeze.scr and installer verify against the authority that issued the key, and only that one" \
  signed_and_verified
check "their signing time is the commit's ($(date -u -d "@$time"))" dated_by_the_commit
check "one changed byte in either makes verification fail" one_byte_changed_fails
check "signed again with the same key and date, both are the same bytes" signed_again_the_same
check "a wrong password stops the signing with a message and no file" wrong_password_stops_signing
for setting in "${settings[@]}"; do
  IFS='|' read -r key password url status signing message <<<"$setting"
  check "key '$key', password file '$password', time stamp '$url': status $status, signing $signing${message:+, \"$message\"}" \
    settings_are_judged "$key" "$password" "$url" "$status" "$signing" "$message"
done
checks_summary
