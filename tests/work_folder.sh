# shellcheck shell=bash
# A test script's temporary folder, and what is kept of it when the script fails. The
# test tree gives every test LUMABREEZE_TEST_LOGS, a folder of its own under
# build/<preset>/test-logs/; a failed run leaves its logs there until the next run of
# the same test, since the temporary folder goes with the run. Sourced.
#
#   make_work_folder NAME     sets $work to a new temporary folder and clears what an
#                             earlier run left in the logs folder; a hang-up, an
#                             interrupt or a termination (the test runner's time limit)
#                             then ends the script through its exit trap with 128 + the
#                             signal's number, where bash would hand the trap a 0
#   end_work_folder STATUS    from the exit trap, with the script's status: when it is
#                             not 0, copies the folder's files (not Wine prefixes, and
#                             nothing over 20 MB) into the logs folder; then removes it

make_work_folder() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/lumabreeze-$1.XXXXXX")
  if [[ -n ${LUMABREEZE_TEST_LOGS:-} ]]; then rm -rf "$LUMABREEZE_TEST_LOGS"; fi
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

end_work_folder() {
  local status=$1
  [[ -n ${work:-} && -d $work ]] || return 0
  if ((status != 0)) && [[ -n ${LUMABREEZE_TEST_LOGS:-} ]]; then
    mkdir -p "$LUMABREEZE_TEST_LOGS"
    (cd "$work" && find . -name prefix -prune -o -type f -size -20M -print0 |
      xargs -0 -r cp --parents -t "$LUMABREEZE_TEST_LOGS") 2>/dev/null
    echo "the logs of this run are kept in $LUMABREEZE_TEST_LOGS"
  fi
  rm -rf "$work"
}
