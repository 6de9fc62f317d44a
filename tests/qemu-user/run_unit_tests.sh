#!/usr/bin/env bash
# The core's unit tests as an ARM build compiles them (Debian's aarch64 or armhf GCC),
# run under qemu-user: the same expectations, the recorded frame hashes included, as
# the x86-64 build's. The 64-bit ARM compiler fuses multiplies and adds unless told not
# to, and the 32-bit one has 32-bit sizes and another floating-point unit: passing here
# is what shows the exactness rules hold on other processors.
# Usage: run_unit_tests.sh ARCHITECTURE PATH/TO/BUILD
# ARCHITECTURE is arm64 (the linux-arm64 preset's tree) or armhf (linux-armhf).
set -u -o pipefail

architecture=${1:?architecture: arm64 or armhf}
foreign_build=${2:?path of the cross build tree}
shopt -s nullglob
tests=("$foreign_build"/bin/*_test)
if [ ${#tests[@]} -eq 0 ]; then
  echo "FAIL: no unit tests in $foreign_build/bin; build the linux-$architecture preset first"
  exit 1
fi

# shellcheck source=tests/qemu-user/emulator.sh
source "$(dirname "$0")/emulator.sh"

# shellcheck source=tests/test_programs.sh
source "$(dirname "$0")/../test_programs.sh"
run_test_programs run_foreign "${tests[@]}"
