#!/usr/bin/env bash
# A build from the source tarball (`git archive` of the commit, as a distribution takes
# it) packs a reproducible .deb: such a tree has no history, so the date comes from the
# file that git archive fills in. The tree's Linux program is built, packed twice some
# seconds apart, and the two packages must be the same bytes, with every file and member
# dated by the commit rather than by the clock.
# Usage: source_tarball_package.sh SOURCE_DIR
set -uo pipefail

source_dir=$(realpath "${1:?source folder}")
# The date must not come from outside.
unset SOURCE_DATE_EPOCH

fail() {
  echo "FAIL: $*"
  exit 1
}

# A tree that is itself a tarball's has no commit to archive: nothing to check (77).
if ! commit_time=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null); then
  echo "skipped: $source_dir is not a Git checkout"
  exit 77
fi
# shellcheck source=tests/work_folder.sh
source "$(dirname "$0")/../work_folder.sh"
make_work_folder tarball
# The unpacked tree and its build are not worth keeping; the logs and packages are.
trap 'status=$?; rm -rf "$work/tree"; end_work_folder "$status"' EXIT
git -C "$source_dir" archive --format=tar --prefix=tree/ HEAD | tar -x -C "$work" ||
  fail "git archive failed"
tree=$work/tree
[[ $(cat "$tree/packaging/source-date-epoch") == "$commit_time" ]] ||
  fail "git archive did not date the tree: packaging/source-date-epoch holds" \
    "$(cat "$tree/packaging/source-date-epoch"), the commit's time is $commit_time"
echo "ok: the tree from git archive holds the commit's time, $commit_time"

(cd "$tree" && cmake --preset release && cmake --build --preset release -j "$(nproc)" \
  --target lumabreeze lumabreeze-documents) >"$work/build.log" 2>&1 ||
  fail "the tree does not build: $(tail -20 "$work/build.log")"

# Prints the package's path; run in a subshell, so its caller reports a failure.
pack() {
  (cd "$tree/build/release" && cpack -G DEB -B "$work/$1") >"$work/cpack-$1.log" 2>&1 ||
    { echo "cpack: $(cat "$work/cpack-$1.log")"; return 1; }
  ls "$work/$1"/*.deb
}
first=$(pack first) || fail "$first"
# The time is what must not get in: the clock's seconds change between the two
# packings, so a time taken from it would differ.
sleep 2
second=$(pack second) || fail "$second"
cmp "$first" "$second" || fail "two packings of the tree differ"
echo "ok: two packings of the tree, seconds apart, give the same $(basename "$first")"

# Every file in the package and every member of its archive carries the commit's time.
expected=$(date -u -d "@$commit_time" '+%Y-%m-%d %H:%M:%S')
file_times=$(dpkg-deb --fsys-tarfile "$first" | tar -tv --full-time --utc |
  awk '{print $4 " " $5}' | sort -u)
[[ $file_times == "$expected" ]] ||
  fail "the package's files are dated $file_times, not by the commit ($expected)"
member_times=$(TZ=UTC ar tv "$first" | awk '{print $4 " " $5 " " $6 " " $7}' | sort -u)
[[ $member_times == "$(date -u -d "@$commit_time" '+%b %-d %H:%M %Y')" ]] ||
  fail "the package's members are dated $member_times, not by the commit ($expected)"
echo "ok: every file and member of the package is dated by the commit ($expected)"
