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

# shellcheck source=tests/test_programs.sh
source "$(dirname "$0")/../test_programs.sh"
# Their output is read only for the line of passed tests, and shown when a program fails:
# with Wine's err channel there, a program Wine could not start says why.
export WINEDEBUG=-all,err+all
run_test_programs wine_run "${tests[@]}"
