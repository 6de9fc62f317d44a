#!/usr/bin/env bash
# The core's unit tests as the Windows build compiles them (mingw-w64, its C library,
# its GoogleTest), run under Wine: the same expectations, frame hashes included, as the
# Linux build's.
# Usage: run_unit_tests.sh PATH/TO/build/windows
set -u -o pipefail

windows_build=${1:?path of the windows build tree}
shopt -s nullglob
tests=("$windows_build"/bin/*_test.exe)
if [ ${#tests[@]} -eq 0 ]; then
  echo "FAIL: no unit tests in $windows_build/bin; build the windows preset first"
  exit 1
fi

# shellcheck source=tests/wine-core/wine_prefix.sh
source "$(dirname "$0")/wine_prefix.sh"

failures=0
for test in "${tests[@]}"; do
  name=$(basename "$test" .exe)
  if wine "$test" >"$work/$name.log" 2>&1; then
    echo "ok [${SECONDS} s]: $name: $(tr -d '\r' <"$work/$name.log" | tail -n 1)"
  else
    echo "FAIL [${SECONDS} s]: $name"
    tr -d '\r' <"$work/$name.log" | grep -E -A 12 'Failure|FAILED|error' | head -n 60
    failures=$((failures + 1))
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures of ${#tests[@]} test programs failed"
  exit 1
fi
echo "all ${#tests[@]} test programs passed"
