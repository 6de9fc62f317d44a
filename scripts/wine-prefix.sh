# shellcheck shell=bash
# Wine for the scripts and test suites that run the Windows build: a private prefix and
# the commands that start programs in it. Sourced, not run.
#
#   use_private_wine_prefix FOLDER   exports WINEPREFIX=FOLDER/prefix, the Wine server's
#                                    socket folder inside it, and a quiet Wine
#   "${wine[@]}" PROGRAM [ARG...]    starts a Windows program (or one of Wine's: reg,
#                                    msiexec, explorer, winepath...) in the prefix
#   "${wineboot[@]}" -i              makes the prefix
#   stop_wine_server                 ends the server and every program in the prefix
#
# The commands are arrays, so that timeout, env and a background start (whose $! must
# be the program's own process) can run them as they are.

# Debian's Wine runs its loader without a preloader to hold its fixed addresses, and the
# kernel starts the loader's heap anywhere up to 1 GB past its end: about one start in
# 4000 the heap sits where every Windows process maps its shared user data
# (0x7ffe0000), and the process ends with status 1 before its first line, saying why
# ("failed to map the shared user data") only on Wine's err channel. Without address
# randomisation the heap starts right after the loader, far below; the processes a
# program or the boot starts inherit that. Where the personality cannot be set (some
# container sandboxes refuse it), programs start as they are.
wine_launcher=(setarch "$(uname -m)" -R)
if ! "${wine_launcher[@]}" true 2>/dev/null; then
  echo "note: address randomisation cannot be turned off here; a Windows program may," \
    "rarely, fail to start" >&2
  wine_launcher=()
fi
# Used by the scripts that source this.
# shellcheck disable=SC2034
wine=("${wine_launcher[@]}" wine)
# shellcheck disable=SC2034
wineboot=("${wine_launcher[@]}" wineboot)

use_private_wine_prefix() {
  export WINEPREFIX="$1/prefix"
  # Debian's Wine server makes the folder of its socket under TMPDIR (when the user has
  # no runtime folder) and never removes it: made inside the prefix, it goes with it.
  export TMPDIR="$WINEPREFIX/server"
  mkdir -p "$TMPDIR"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"
}

stop_wine_server() {
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  return 0
}
