#!/usr/bin/env bash
# What a Linux program's file says of its hardening, read with readelf as Debian's
# hardening-check reads it: a position-independent executable, its relocations resolved
# at start (BIND_NOW) and then read-only (RELRO), stack frames with canaries (the C
# library's __stack_chk_fail imported), and, in optimised builds, the C library's
# fortified calls (some __*_chk imported; a program that made no call the C library can
# check would import none, but this one does).
# Usage: elf_hardening.sh READELF PROGRAM [--fortified]
set -u -o pipefail

readelf=${1:?readelf}
program=${2:?path of the program}
fortified=${3:-}
[ -f "$program" ] || { echo "FAIL: $program does not exist"; exit 1; }

# shellcheck source=tests/checks.sh
source "$(dirname "$0")/../checks.sh"

header=$("$readelf" -hW "$program")
dynamic=$("$readelf" -dW "$program")
segments=$("$readelf" -lW "$program")
imports=$("$readelf" --dyn-syms -W "$program" | awk '$7 == "UND" {sub(/@.*/, "", $8); print $8}')

check "position-independent executable" \
  grep -q 'Type: *DYN' <<<"$header"
check "marked as a PIE" \
  grep -Eq '\(FLAGS_1\).*\bPIE\b' <<<"$dynamic"
check "relocations resolved at start (BIND_NOW)" \
  grep -Eq '\(BIND_NOW\)|\(FLAGS\).*\bBIND_NOW\b|\(FLAGS_1\).*\bNOW\b' <<<"$dynamic"
check "relocated data made read-only (RELRO)" \
  grep -q 'GNU_RELRO' <<<"$segments"
check "stack protection (__stack_chk_fail)" \
  grep -qx '__stack_chk_fail' <<<"$imports"
check "non-executable stack" \
  grep -Eq 'GNU_STACK +(0x[0-9a-f]+ +){5}RW ' <<<"$segments"
if [ "$fortified" = --fortified ]; then
  checked_calls=$(grep -E '^__.+_chk$' <<<"$imports" | grep -vx __stack_chk_fail)
  check "fortified C library calls (${checked_calls//$'\n'/ })" test -n "$checked_calls"
fi

checks_summary || { echo "FAIL: $failures hardening check(s) failed for $program"; exit 1; }
echo "ok: $program is hardened"
