# shellcheck shell=bash
# Runs a cross build's unit-test programs one after the other through a runner (Wine,
# qemu-user), a line for each and, for every failure, the program's exit status and the
# end of its output, and fails when any failed. Sourced by the scripts that run them,
# after $work is set: each program's output stays there as NAME.log, so that a failed
# suite keeps them (tests/work_folder.sh).

# run_test_programs RUNNER PROGRAM...: RUNNER is the command that starts one program.
run_test_programs() {
  local runner=$1 failures=0 test name log status passed
  shift
  for test in "$@"; do
    name=$(basename "$test" .exe)
    log=$work/$name.log
    # Wine passes the Windows programs' line ends through. The status is the runner's,
    # not that of the tr after it.
    "$runner" "$test" 2>&1 | tr -d '\r' >"$log"
    status=${PIPESTATUS[0]}
    passed=$(grep -E '^\[  PASSED  \]' "$log")
    # Both: a Wine program killed with its server ends with status 0 and half its output.
    if [ "$status" -eq 0 ] && [ -n "$passed" ]; then
      echo "ok [${SECONDS} s]: $name: $passed"
      continue
    fi
    failures=$((failures + 1))
    if [ "$status" -eq 0 ]; then
      echo "FAIL [${SECONDS} s]: $name: exit status 0, but it never reported its tests passed"
    elif [ "$status" -gt 128 ] && [ "$status" -lt 160 ]; then
      echo "FAIL [${SECONDS} s]: $name: exit status $status" \
        "(signal $((status - 128)), SIG$(kill -l $((status - 128)) 2>/dev/null))"
    else
      echo "FAIL [${SECONDS} s]: $name: exit status $status"
    fi
    # Whatever the end of the output says: a program that died or was never started
    # leaves no test's failure to find.
    echo "--- the last 40 of its $(wc -l <"$log") lines of output:"
    tail -n 40 "$log"
    if grep -q -E '^\[  FAILED  \]' "$log"; then
      echo "--- its failed tests:"
      grep -E -A 12 ': Failure$' "$log" | head -n 60
    fi
    echo "---"
  done
  if [ "$failures" -ne 0 ]; then
    echo "$failures of $# test programs failed"
    return 1
  fi
  echo "all $# test programs passed"
}
