# shellcheck shell=bash
# What the tests of the signed Windows files and their winget manifests share (sourced):
#
#   make_signing_key FOLDER    a throwaway certificate authority (FOLDER/ca.pem) and a
#                              code-signing certificate it issued, with its key and the
#                              authority's certificate in FOLDER/key.p12 and the
#                              password in FOLDER/password; exports the release's
#                              LUMABREEZE_SIGN_PKCS12 and LUMABREEZE_SIGN_PASSWORD_FILE
#                              for them
#   source_date SOURCE_DIR     the time of the commit, which dates the release files
#   verified FILE CA           osslsigncode accepts FILE's signature as made by a
#                              certificate CA issued; its report is in $work/verify.log
#   signing_time FILE          the signing time that FILE's signature carries, in
#                              seconds since 1970
#   winget_expectations MSI URL TIME
#                              what the winget manifests of MSI, published under URL
#                              and released at TIME, must say, as the arguments of
#                              winget_manifest_check.py; read from the installer here,
#                              not by the code that writes the manifests

make_signing_key() {
  local folder=$1
  mkdir -p "$folder" || return 1
  (
    cd "$folder" || exit 1
    openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 30 \
      -subj "/CN=Lumabreeze throwaway CA" \
      -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign &&
      openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr \
        -subj "/CN=Lumabreeze throwaway signer" &&
      printf '%s\n' basicConstraints=CA:FALSE keyUsage=critical,digitalSignature \
        extendedKeyUsage=codeSigning >signer.ext &&
      openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 30 \
        -extfile signer.ext -out signer.pem &&
      printf '%s\n' "throwaway $RANDOM$RANDOM" >password &&
      openssl pkcs12 -export -inkey signer.key -in signer.pem -certfile ca.pem \
        -passout file:password -out key.p12
  ) >"$folder/make.log" 2>&1 || {
    cat "$folder/make.log"
    return 1
  }
  export LUMABREEZE_SIGN_PKCS12=$folder/key.p12
  export LUMABREEZE_SIGN_PASSWORD_FILE=$folder/password
}

# As the build takes it (cmake/source_date.cmake): the date git archive wrote into the
# tree, or the log's in a checkout.
source_date() {
  local date
  date=$(cat "$1/packaging/source-date-epoch")
  if ! [[ $date =~ ^[0-9]+$ ]]; then
    date=$(git -C "$1" log -1 --format=%ct)
  fi
  echo "$date"
}

verified() {
  # shellcheck disable=SC2154 # the test's work folder (tests/work_folder.sh)
  osslsigncode verify -CAfile "$2" -in "$1" >"$work/verify.log" 2>&1 &&
    grep -q '^Signature verification: ok' "$work/verify.log"
}

signing_time() {
  local time
  time=$(osslsigncode verify -in "$1" 2>/dev/null | sed -n 's/^[[:space:]]*Signing time: //p')
  [ -n "$time" ] && date -u -d "$time" +%s
}

winget_expectations() {
  local msi=$1 url=$2 time=$3 name
  name=$(basename "$msi")
  property() {
    msiinfo export "$msi" Property | tr -d '\r' | awk -F'\t' -v name="$1" '$1 == name {print $2}'
  }
  local installer=installer:Installers.0 entry=installer:Installers.0.AppsAndFeaturesEntries.0
  local field
  for field in version installer defaultLocale; do
    echo "$field:PackageIdentifier=Lumabreeze.Lumabreeze"
    echo "$field:PackageVersion=$(property ProductVersion)"
  done
  echo "installer:InstallerType=msi"
  echo "installer:Scope=machine"
  echo "installer:ReleaseDate=$(date -u -d "@$time" +%Y-%m-%d)"
  echo "$installer.Architecture=x64"
  echo "$installer.InstallerUrl=${url%/}/$name"
  echo "$installer.InstallerSha256=$(sha256sum "$msi" | awk '{print toupper($1)}')"
  echo "$installer.ProductCode=$(property ProductCode)"
  echo "$entry.ProductCode=$(property ProductCode)"
  echo "$entry.UpgradeCode=$(property UpgradeCode)"
  echo "$entry.DisplayName=$(property ProductName)"
  echo "$entry.Publisher=$(property Manufacturer)"
  echo "$entry.DisplayVersion=$(property ProductVersion)"
  echo "defaultLocale:PackageName=$(property ProductName)"
  echo "defaultLocale:Publisher=$(property Manufacturer)"
  echo "defaultLocale:License=MIT"
}
