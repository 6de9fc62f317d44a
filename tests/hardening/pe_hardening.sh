#!/usr/bin/env bash
# What a Windows program's header says of its hardening: relocatable to a random base
# (DYNAMIC_BASE), with a 64-bit randomised address space (HIGH_ENTROPY_VA), and its data
# never executable (NX_COMPAT), as Windows' exploit protections expect.
# Usage: pe_hardening.sh PROGRAM.scr
set -u -o pipefail

program=${1:?path of the program}
objdump=x86_64-w64-mingw32-objdump
[ -f "$program" ] || { echo "FAIL: $program does not exist; build the windows preset first"; exit 1; }
command -v "$objdump" >/dev/null || { echo "FAIL: $objdump is not installed"; exit 1; }

# "DllCharacteristics 00000160" followed by one flag's name per line.
characteristics=$("$objdump" -p "$program" | awk '/^DllCharacteristics/ {on = 1; next} on && /^\t\t/ {print $1; next} {on = 0}')
# shellcheck source=tests/checks.sh
source "$(dirname "$0")/../checks.sh"
for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
  check "$flag" grep -qx "$flag" <<<"$characteristics"
done
checks_summary || {
  echo "FAIL: $program lacks $failures protection(s); it has: $(echo $characteristics)"
  exit 1
}
echo "ok: $program is hardened"
