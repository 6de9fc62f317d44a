#!/usr/bin/env bash
# Runs one program of an ARM build under qemu-user, with its arguments, and ends with
# its status: the runner that the package check hands the ARM program to.
# Usage: run_program.sh ARCHITECTURE PROGRAM [ARGUMENT...]
set -u -o pipefail

architecture=${1:?architecture: arm64 or armhf}
shift
# Its status is the program's, which the calling test judges, often a failure on
# purpose; and the logs folder is the calling test's: this runner neither clears it nor
# keeps its empty work folder there.
unset LUMABREEZE_TEST_LOGS
# shellcheck source=tests/qemu-user/emulator.sh
source "$(dirname "$0")/emulator.sh"
# Not exec'd, so that the sourced clean-up still runs.
run_foreign "$@"
