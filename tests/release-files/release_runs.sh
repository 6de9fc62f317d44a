# shellcheck shell=bash
# What the tests of scripts/release share (sourced): the release files are made from the
# commit, so a checkout with changes not committed skips them; each runs the release
# twice, in a work folder of its own.
#
#   start_release_test NAME SOURCE_DIR   sets source_dir and version, ends the script
#                                        with 77 (skipped) when the checkout has changes
#                                        not committed, and makes the work folder
#   release_twice                        runs scripts/release into $work/first and
#                                        $work/second; ends the script when one fails

# shellcheck source=tests/work_folder.sh
source "$(dirname "${BASH_SOURCE[0]}")/../work_folder.sh"

start_release_test() {
  source_dir=$(realpath "$2")
  if ! git -C "$source_dir" diff --quiet HEAD --; then
    echo "skipped: the checkout has changes not committed"
    exit 77
  fi
  version=$(sed -n 's/^project(lumabreeze VERSION \([0-9.]*\) .*/\1/p' "$source_dir/CMakeLists.txt")
  make_work_folder "$1"
  trap 'end_work_folder $?' EXIT
}

release_twice() {
  local run
  for run in first second; do
    "$source_dir/scripts/release" --dist "$work/$run" >"$work/$run.log" 2>&1 || {
      echo "FAIL: the $run run of scripts/release: $(tail -30 "$work/$run.log")"
      exit 1
    }
  done
}
