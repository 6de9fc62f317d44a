#!/usr/bin/env bash
# What lumabreeze.scr asks of Windows, read from the file itself: it imports only DLLs
# that ship with Windows, and nothing in it can ask the system to keep the display or
# the machine awake (no execution state, no power request), neither as an import nor
# as a name that could be looked up at run time, so the power plan still turns the
# monitor off under the screensaver.
# Usage: scr_imports.sh PATH/TO/lumabreeze.scr
set -u -o pipefail

scr=${1:?path of lumabreeze.scr}
objdump=x86_64-w64-mingw32-objdump
[ -f "$scr" ] || { echo "FAIL: $scr does not exist; build the windows preset first"; exit 1; }
command -v "$objdump" >/dev/null || { echo "FAIL: $objdump is not installed"; exit 1; }

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The import table: "DLL Name: X" lines, each followed by its functions as
# "vma hint name" lines.
imports=$("$objdump" -p "$scr" | sed -n '/^The Import Tables/,/^The Export Tables\|^The Function Table\|^PE File Base Relocations/p')
dlls=$(awk '/DLL Name:/ {print toupper($NF)}' <<<"$imports" | sort -u)
functions=$(awk '/DLL Name:/ {dll = 1; next} dll && NF == 3 && $2 ~ /^[0-9]+$/ {print $3}' \
  <<<"$imports" | sort -u)
[ -n "$dlls" ] || fail "no import table found"
[ "$(wc -l <<<"$functions")" -gt 50 ] || fail "suspiciously few imported functions: $functions"

# Windows' own DLLs; winmm.dll gives the 1 ms timer on systems without a
# high-resolution one, wtsapi32.dll the session's lock and connection changes.
allowed="GDI32.DLL KERNEL32.DLL MSVCRT.DLL USER32.DLL WINMM.DLL WTSAPI32.DLL"
for dll in $dlls; do
  case " $allowed " in
    *" $dll "*) ;;
    *) fail "imports $dll, which is not one of $allowed" ;;
  esac
done

# Keeping the display or the system awake: the execution state, power requests, and
# the old switches that turn the screensaver or monitor power saving off.
wake_locks="SetThreadExecutionState PowerCreateRequest PowerSetRequest PowerClearRequest"
wake_locks+=" SystemParametersInfoA SystemParametersInfoW"
# Every run of text in the file, ASCII and UTF-16: names that GetProcAddress could look up.
texts=$(strings -a "$scr" && strings -a -el "$scr")
for name in $wake_locks; do
  if grep -qx "$name" <<<"$functions"; then
    fail "imports $name"
  fi
  if grep -q "$name" <<<"$texts"; then
    fail "contains the name $name"
  fi
done

# What tells it that no one can see the screen, so that it can rest: the display's power
# settings and the session's changes, registered and unregistered.
for name in RegisterPowerSettingNotification UnregisterPowerSettingNotification \
  WTSRegisterSessionNotification WTSUnRegisterSessionNotification; do
  grep -qx "$name" <<<"$functions" || fail "does not import $name"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; imported DLLs: $(echo $dlls)"
  exit 1
fi
echo "ok: imports only $(echo $dlls), $(wc -l <<<"$functions") functions, no wake locks"
