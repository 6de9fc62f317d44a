# shellcheck shell=bash
# The checks of a test script: each prints "ok - WHAT" or "not ok - WHAT" and is
# counted, and the summary says how many passed. Sourced by the scripts that run
# several checks and report them all before failing.
checks=0
failures=0

# check WHAT COMMAND...: runs the command as one check.
check() {
  local what=$1
  shift
  checks=$((checks + 1))
  if "$@"; then
    echo "ok - $what"
  else
    echo "not ok - $what"
    failures=$((failures + 1))
  fi
}

# The summary line; true when every check passed.
checks_summary() {
  echo "$((checks - failures)) passed, $failures failed"
  ((failures == 0))
}
