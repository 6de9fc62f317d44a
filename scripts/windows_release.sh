# shellcheck shell=bash
# What a release does to the Windows files beyond building them: the Authenticode
# signature of lumabreeze.scr and of the installer, and the winget manifests of the
# installer. Sourced by scripts/release and by the tests of these files, so that both run
# the same code. Every function reports its failure on the standard error and returns 1.
#
# The maintainer's signing key comes from the environment:
#   LUMABREEZE_SIGN_PKCS12          a PKCS#12 file with the code-signing certificate and
#                                   its private key
#   LUMABREEZE_SIGN_PASSWORD_FILE   a file whose first line is the key's password; the
#                                   password itself is never on a command line, since
#                                   any user of the machine can read those
#   LUMABREEZE_SIGN_TIMESTAMP_URL   optional: an RFC 3161 time-stamp server, whose
#                                   counter-signature keeps the signature valid after
#                                   the certificate expires
#
#   check_windows_signing         sets windows_signing to true when the key is given
#                                 and opens with its password, to false when nothing
#                                 is given; fails on half a setting, a file that cannot
#                                 be read or a wrong password, before anything is built
#   sign_windows_file IN OUT TIME OUT is IN (a .scr or an .msi) signed with SHA-256,
#                                 its signing time TIME (seconds since 1970)
#   check_release_url URL         fails unless URL is an http:// or https:// address
#   write_winget_manifests MSI URL TIME FOLDER
#                                 the three manifests of MSI, published at URL/its name
#                                 and released at TIME, in FOLDER

# The package's name in the winget repository: publisher, then package.
WINGET_PACKAGE_IDENTIFIER=Lumabreeze.Lumabreeze
# The newest manifest schema that the winget community repository recommends.
WINGET_MANIFEST_VERSION=1.12.0

check_windows_signing() {
  local key=${LUMABREEZE_SIGN_PKCS12:-} password=${LUMABREEZE_SIGN_PASSWORD_FILE:-}
  windows_signing=false
  if [[ -z $key && -z $password ]]; then
    if [[ -n ${LUMABREEZE_SIGN_TIMESTAMP_URL:-} ]]; then
      echo "LUMABREEZE_SIGN_TIMESTAMP_URL is set, but no signing key is given" \
        "(LUMABREEZE_SIGN_PKCS12 and LUMABREEZE_SIGN_PASSWORD_FILE)" >&2
      return 1
    fi
    return 0
  fi
  if [[ -z $key || -z $password ]]; then
    local given=LUMABREEZE_SIGN_PKCS12 missing=LUMABREEZE_SIGN_PASSWORD_FILE
    if [[ -z $key ]]; then
      given=LUMABREEZE_SIGN_PASSWORD_FILE missing=LUMABREEZE_SIGN_PKCS12
    fi
    echo "$given is set but $missing is not: signing needs both the key and its" \
      "password file (set neither for unsigned files)" >&2
    return 1
  fi
  local variable
  for variable in LUMABREEZE_SIGN_PKCS12 LUMABREEZE_SIGN_PASSWORD_FILE; do
    if [[ ! -f ${!variable} || ! -r ${!variable} ]]; then
      echo "$variable names ${!variable}, which is not a file that can be read" >&2
      return 1
    fi
  done
  # openssl reads the password file as osslsigncode does (its first line), and with
  # -legacy also opens the older kind of PKCS#12 file that Windows exports.
  local certificate
  if ! certificate=$(openssl pkcs12 -legacy -in "$key" -passin "file:$password" -nokeys \
    -clcerts 2>/dev/null | openssl x509 -noout -subject -enddate 2>/dev/null); then
    echo "the signing key $key cannot be opened with the password in $password" \
      "(a wrong password, or not a PKCS#12 file with a certificate)" >&2
    return 1
  fi
  echo "Signing with the certificate of ${certificate//$'\n'/, }"
  # shellcheck disable=SC2034 # the caller's
  windows_signing=true
}

sign_windows_file() {
  local in=$1 out=$2 time=$3 timestamp=() output
  if [[ -n ${LUMABREEZE_SIGN_TIMESTAMP_URL:-} ]]; then
    timestamp=(-ts "$LUMABREEZE_SIGN_TIMESTAMP_URL")
  fi
  rm -f "$out"
  # -time makes the signing time the commit's rather than the clock's, so that two
  # signings of one file with one key are the same bytes (a time stamp, which comes from
  # the server, is not).
  if ! output=$(osslsigncode sign -pkcs12 "$LUMABREEZE_SIGN_PKCS12" \
    -readpass "$LUMABREEZE_SIGN_PASSWORD_FILE" -h sha256 -n Lumabreeze -time "$time" \
    "${timestamp[@]}" -in "$in" -out "$out" 2>&1); then
    rm -f "$out"
    echo "could not sign $in with $LUMABREEZE_SIGN_PKCS12:" >&2
    echo "  ${output//$'\n'/$'\n'  }" >&2
    return 1
  fi
}

check_release_url() {
  if ! [[ $1 =~ ^[Hh][Tt][Tt][Pp][Ss]?://[^[:space:]]+$ ]]; then
    echo "the release URL '$1' is not an http:// or https:// address" >&2
    return 1
  fi
}

# A value of an installer's Property table (msiinfo ends its lines with CR LF).
msi_property() {
  msiinfo export "$1" Property | tr -d '\r' | awk -F'\t' -v name="$2" '$1 == name {print $2}'
}

# A YAML string in single quotes, where only a quote needs escaping (doubled): the
# codes in braces, a version like 1.10 and a date would otherwise be read as a mapping,
# a number and a date.
yaml_string() { printf "'%s'" "${1//\'/\'\'}"; }

write_winget_manifests() {
  local msi=$1 url=${2%/} time=$3 folder=$4
  local product version manufacturer product_code upgrade_code description
  check_release_url "$url" || return 1
  product=$(msi_property "$msi" ProductName)
  version=$(msi_property "$msi" ProductVersion)
  manufacturer=$(msi_property "$msi" Manufacturer)
  product_code=$(msi_property "$msi" ProductCode)
  upgrade_code=$(msi_property "$msi" UpgradeCode)
  description=$(msiinfo suminfo "$msi" | tr -d '\r' | sed -n 's/^Comments: //p')
  if [[ -z $product || -z $version || -z $manufacturer || -z $product_code ||
    -z $upgrade_code || -z $description ]]; then
    echo "$msi does not name its product, version, manufacturer, codes and description" >&2
    return 1
  fi
  local id=$WINGET_PACKAGE_IDENTIFIER schema=https://aka.ms/winget-manifest
  local v
  v=$(yaml_string "$version")
  mkdir -p "$folder" || return 1
  {
    echo "# yaml-language-server: \$schema=$schema.version.$WINGET_MANIFEST_VERSION.schema.json"
    echo "PackageIdentifier: $id"
    echo "PackageVersion: $v"
    echo "DefaultLocale: en-US"
    echo "ManifestType: version"
    echo "ManifestVersion: $WINGET_MANIFEST_VERSION"
  } >"$folder/$id.yaml"
  # wixl makes the tables that WiX would, but winget's "msi" is the plain Windows
  # Installer package: msiexec's own switches, for the whole machine. A later version
  # replaces an earlier one in place (the installer's major upgrade), so winget installs
  # it over the earlier one.
  {
    echo "# yaml-language-server: \$schema=$schema.installer.$WINGET_MANIFEST_VERSION.schema.json"
    echo "PackageIdentifier: $id"
    echo "PackageVersion: $v"
    echo "InstallerType: msi"
    echo "Scope: machine"
    echo "InstallerSwitches:"
    echo "  Silent: /quiet /norestart"
    echo "  SilentWithProgress: /passive /norestart"
    echo "UpgradeBehavior: install"
    echo "ReleaseDate: $(yaml_string "$(date -u -d "@$time" +%Y-%m-%d)")"
    echo "Installers:"
    echo "- Architecture: x64"
    echo "  InstallerUrl: $(yaml_string "$url/$(basename "$msi")")"
    echo "  InstallerSha256: $(yaml_string "$(sha256sum "$msi" | awk '{print toupper($1)}')")"
    echo "  ProductCode: $(yaml_string "$product_code")"
    echo "  AppsAndFeaturesEntries:"
    echo "  - DisplayName: $(yaml_string "$product")"
    echo "    Publisher: $(yaml_string "$manufacturer")"
    echo "    DisplayVersion: $v"
    echo "    ProductCode: $(yaml_string "$product_code")"
    echo "    UpgradeCode: $(yaml_string "$upgrade_code")"
    echo "ManifestType: installer"
    echo "ManifestVersion: $WINGET_MANIFEST_VERSION"
  } >"$folder/$id.installer.yaml"
  {
    echo "# yaml-language-server: \$schema=$schema.defaultLocale.$WINGET_MANIFEST_VERSION.schema.json"
    echo "PackageIdentifier: $id"
    echo "PackageVersion: $v"
    echo "PackageLocale: en-US"
    echo "Publisher: $(yaml_string "$manufacturer")"
    echo "PackageName: $(yaml_string "$product")"
    # The project's licence (LICENSE).
    echo "License: MIT"
    echo "ShortDescription: $(yaml_string "$description")"
    echo "Moniker: lumabreeze"
    echo "Tags:"
    echo "- screensaver"
    echo "- screen-saver"
    echo "ManifestType: defaultLocale"
    echo "ManifestVersion: $WINGET_MANIFEST_VERSION"
  } >"$folder/$id.locale.en-US.yaml"
}
