# shellcheck shell=bash
# Runs a cross build's unit-test programs one after the other through a runner (Wine,
# qemu-user), a line for each and an excerpt of every failure, and fails when any
# failed. Sourced by the scripts that run them, after $work (where the logs go) is set.

# run_test_programs RUNNER PROGRAM...: RUNNER is the command that starts one program.
run_test_programs() {
  local runner=$1 failures=0 test name
  shift
  for test in "$@"; do
    name=$(basename "$test" .exe)
    # Wine passes the Windows programs' line ends through.
    if "$runner" "$test" 2>&1 | tr -d '\r' >"$work/$name.log"; then
      echo "ok [${SECONDS} s]: $name: $(grep -E '^\[  PASSED  \]' "$work/$name.log")"
    else
      echo "FAIL [${SECONDS} s]: $name"
      grep -E -A 12 'Failure|FAILED|error' "$work/$name.log" | head -n 60
      failures=$((failures + 1))
    fi
  done
  if [ "$failures" -ne 0 ]; then
    echo "$failures of $# test programs failed"
    return 1
  fi
  echo "all $# test programs passed"
}
