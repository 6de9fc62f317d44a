#!/usr/bin/env bash
# The Windows release files as files, without Wine: the zip holds the build's
# lumabreeze.scr, the licence, the third-party notices made from the Debian copyright
# file and the read-me in that order with Windows line ends, the
# installer is a 64-bit per-machine package, and both come out byte for byte the same
# when made again, in another folder and seconds later, dated by the sources.
# Usage: windows_files.sh INSTALLER.msi FILES.zip lumabreeze.scr SOURCE_DIR
set -uo pipefail

msi=$(realpath "${1:?path of the installer}")
zip=$(realpath "${2:?path of the zip}")
scr=$(realpath "${3:?path of lumabreeze.scr}")
source_dir=$(realpath "${4:?source folder}")
# shellcheck source=tests/work_folder.sh
source "$(dirname "$0")/../work_folder.sh"
make_work_folder windows-files
trap 'end_work_folder $?' EXIT
# The date must come from the sources, as in a build.
unset SOURCE_DATE_EPOCH
export TZ=UTC
# shellcheck source=tests/checks.sh
source "$(dirname "$0")/../checks.sh"
for tool in unzip msiinfo cmake; do
  command -v "$tool" >/dev/null || {
    echo "FAIL: $tool is not installed"
    exit 1
  }
done
for file in "$msi" "$zip" "$scr"; do
  [ -f "$file" ] || {
    echo "FAIL: $file does not exist; build the windows preset first"
    exit 1
  }
done
version=$(msiinfo export "$msi" Property | tr -d '\r' | awk -F'\t' '$1 == "ProductVersion" {print $2}')

# A text's lines all end with CR LF, and without the CRs it is SOURCE.
windows_text_of() {
  local text=$1 source=$2
  [ -s "$text" ] && ! grep -q -v $'\r$' "$text" && cmp -s <(tr -d '\r' <"$text") "$source"
}

# Debian's copyright file (packaging/copyright) as the notices show it: the header's
# Comment (PART notices) or every License paragraph outside the Files paragraphs, under
# its name (PART licences), with the format's continuation lines undone.
copyright_text() {
  awk -v part="$1" '
    /^$/ { field = ""; files = 0; next }
    /^[ \t]/ {
      if (field == "") next
      line = substr($0, 2)
      if (line == ".") line = ""
      text[field] = text[field] line "\n"
      next
    }
    /^Files:/ { files = 1; field = ""; next }
    /^Comment:/ && !files && !comment_seen { comment_seen = 1; field = "notices"; next }
    /^License:/ && !files {
      name = $0
      sub(/^License: */, "", name)
      underline = name
      gsub(/./, "-", underline)
      text["licences"] = text["licences"] "\n" name "\n" underline "\n"
      field = "licences"
      next
    }
    { field = "" }
    END { printf "%s", text[part] }' "$source_dir/packaging/copyright"
}
expected_notices() {
  copyright_text notices >"$work/notices.part" && copyright_text licences >"$work/licences.part" ||
    return 1
  awk -v version="$version" -v notices="$work/notices.part" -v licences="$work/licences.part" '
    function insert(file, line) { while ((getline line <file) > 0) print line }
    $0 == "@LUMABREEZE_NOTICES@" { insert(notices); next }
    $0 == "@LUMABREEZE_LICENCES@" { insert(licences); next }
    { gsub(/@LUMABREEZE_VERSION@/, version); print }
  ' "$source_dir/packaging/windows/THIRD-PARTY-NOTICES.txt.in"
}

zip_holds_the_scr_licence_notices_and_read_me() {
  local members
  members=$(unzip -Z1 "$zip" | tr '\n' ' ')
  [ "$members" = "lumabreeze.scr LICENSE.txt THIRD-PARTY-NOTICES.txt README.txt " ] ||
    { echo "    members: $members"; return 1; }
  unzip -q -d "$work/unzipped" "$zip" || return 1
  cmp "$work/unzipped/lumabreeze.scr" "$scr" || return 1
  windows_text_of "$work/unzipped/LICENSE.txt" "$source_dir/LICENSE" ||
    { echo "    LICENSE.txt is not LICENSE with Windows line ends"; return 1; }
  sed "s/@LUMABREEZE_VERSION@/$version/g" "$source_dir/packaging/windows/README.txt.in" \
    >"$work/README.expected"
  windows_text_of "$work/unzipped/README.txt" "$work/README.expected" ||
    { echo "    README.txt is not the read-me of $version with Windows line ends"; return 1; }
  expected_notices >"$work/NOTICES.expected" || return 1
  windows_text_of "$work/unzipped/THIRD-PARTY-NOTICES.txt" "$work/NOTICES.expected" || {
    echo "    THIRD-PARTY-NOTICES.txt is not the copyright file's notices with Windows line ends:"
    diff <(tr -d '\r' <"$work/unzipped/THIRD-PARTY-NOTICES.txt") "$work/NOTICES.expected" |
      head -20 | sed 's/^/    /'
    return 1
  }
}

# What the MIT and BSD licences ask for: each part's copyright notice and the licences'
# texts go with the .scr (a copyright file that lost them would pass the check above).
notices_carry_each_part_and_licence() {
  local notices=$work/unzipped/THIRD-PARTY-NOTICES.txt phrase
  [ -f "$notices" ] || unzip -q -d "$work/unzipped" "$zip" || return 1
  for phrase in 'Copyright 2014-2022 Sean Barrett' 'winpthreads' 'Lockless Inc.' \
    'Free Software Foundation, Inc.' 'Permission is hereby granted, free of charge' \
    'Neither the name of Lockless Inc.' 'Zope Public License 2.1' \
    'GCC Runtime Library Exception'; do
    grep -q -F "$phrase" "$notices" || { echo "    the notices lack '$phrase'"; return 1; }
  done
}

# wixl takes the processor from its command line only; the package's template says it.
installer_is_64_bit_per_machine() {
  local template all_users component
  template=$(msiinfo suminfo "$msi" | sed -n 's/^Template: //p')
  all_users=$(msiinfo export "$msi" Property | tr -d '\r' | awk -F'\t' '$1 == "ALLUSERS" {print $2}')
  # Its Attributes: 256, a 64-bit component.
  component=$(msiinfo export "$msi" Component | tr -d '\r' |
    awk -F'\t' '$1 == "Screensaver" {print $3 " " $4}')
  [ "$template|$all_users|$component" = "x64;1033|1|System64Folder 256" ] ||
    { echo "    template, ALLUSERS, component: $template|$all_users|$component"; return 1; }
}

# The sources' date, as the build takes it (cmake/source_date.cmake).
source_date=$(cat "$source_dir/packaging/source-date-epoch")
if ! [[ $source_date =~ ^[0-9]+$ ]]; then
  source_date=$(git -C "$source_dir" log -1 --format=%ct)
fi

make_file() {
  local kind=$1 folder=$2
  cmake -DSOURCE_DIR="$source_dir" -DLUMABREEZE_VERSION="$version" -DSCR="$scr" \
    -DOUTPUT="$work/$folder/$kind.out" -DWORK_DIR="$work/$folder/$kind" \
    -P "$source_dir/cmake/make_windows_$kind.cmake" >"$work/$folder-$kind.log" 2>&1 ||
    { echo "    $(cat "$work/$folder-$kind.log")"; return 1; }
}
made_again_the_same() {
  mkdir -p "$work/first" "$work/second" || return 1
  make_file installer first && make_file zip first || return 1
  # The time is what must not get in: the clock moves on by a zip time's two seconds
  # before the second making, so one taken from it would differ.
  sleep 2
  make_file installer second && make_file zip second || return 1
  cmp "$work/first/installer.out" "$work/second/installer.out" &&
    cmp "$work/first/zip.out" "$work/second/zip.out"
}
dated_by_the_sources() {
  local expected_msi zip_times msi_times seconds
  zip_times=$(unzip -Z -T "$work/first/zip.out" | awk '/^-/ {print $7}' | sort -u)
  # Zip keeps times to two seconds.
  for seconds in $((source_date - 1)) "$source_date" $((source_date + 1)); do
    [ "$zip_times" = "$(date -d "@$seconds" '+%Y%m%d.%H%M%S')" ] && break
  done ||
    { echo "    the zip's members are dated $zip_times"; return 1; }
  expected_msi=$(date -d "@$source_date" '+%a %b %e %H:%M:%S %Y')
  msi_times=$(msiinfo suminfo "$work/first/installer.out" | sed -n 's/^\(Created\|Last saved\): //p' |
    sort -u)
  [ "$msi_times" = "$expected_msi" ] ||
    { echo "    the installer is dated $msi_times, not $expected_msi"; return 1; }
}

check "the zip holds the build's lumabreeze.scr, LICENSE.txt, THIRD-PARTY-NOTICES.txt and README.txt in that order" \
  zip_holds_the_scr_licence_notices_and_read_me
check "the notices carry each part's copyright and each licence's text" \
  notices_carry_each_part_and_licence
check "the installer is a 64-bit package for the whole machine" installer_is_64_bit_per_machine
check "the installer and the zip made again, elsewhere and seconds later, are the same bytes" \
  made_again_the_same
check "both are dated by the sources ($(date -d "@$source_date"))" dated_by_the_sources
checks_summary
