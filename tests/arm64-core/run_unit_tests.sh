#!/usr/bin/env bash
# The core's unit tests as the arm64 build compiles them (Debian's aarch64 GCC, which
# fuses multiplies and adds unless told not to), run under qemu-user: the same
# expectations, the recorded frame hashes included, as the x86-64 build's.
# Usage: run_unit_tests.sh PATH/TO/build/linux-arm64
set -u -o pipefail

arm64_build=${1:?path of the linux-arm64 build tree}
shopt -s nullglob
tests=("$arm64_build"/tests/*_test)
if [ ${#tests[@]} -eq 0 ]; then
  echo "FAIL: no unit tests in $arm64_build/tests; build the linux-arm64 preset first"
  exit 1
fi

# shellcheck source=tests/arm64-core/emulator.sh
source "$(dirname "$0")/emulator.sh"

failures=0
for test in "${tests[@]}"; do
  name=$(basename "$test")
  if run_arm64 "$test" >"$work/$name.log" 2>&1; then
    echo "ok [${SECONDS} s]: $name: $(grep -E '^\[  PASSED  \]' "$work/$name.log")"
  else
    echo "FAIL [${SECONDS} s]: $name"
    grep -E -A 12 'Failure|FAILED|error' "$work/$name.log" | head -n 60
    failures=$((failures + 1))
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures of ${#tests[@]} test programs failed"
  exit 1
fi
echo "all ${#tests[@]} test programs passed"
