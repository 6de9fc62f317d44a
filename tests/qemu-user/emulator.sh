# shellcheck shell=bash
# Running programs of an ARM build here: qemu-user with the cross toolchain's sysroot,
# which holds the loader and C library the programs were linked with. Its library folder
# comes first on the library path: the host's loader cache also lists the C library of
# the multiarch packages (arm64, armhf), a different build that the sysroot's loader
# cannot run (the first thread then never starts). Sourced by the scripts beside it
# after they set $architecture to a Debian architecture name (arm64 or armhf); sets
# $work (a temporary folder, removed on exit and its logs kept when the script fails;
# tests/work_folder.sh) and run_foreign.

case "${architecture:?}" in
  arm64)
    emulator=qemu-aarch64
    sysroot=/usr/aarch64-linux-gnu
    loader=ld-linux-aarch64.so.1
    compiler_package=g++-aarch64-linux-gnu
    ;;
  armhf)
    emulator=qemu-arm
    sysroot=/usr/arm-linux-gnueabihf
    loader=ld-linux-armhf.so.3
    compiler_package=g++-arm-linux-gnueabihf
    ;;
  *)
    echo "FAIL: no emulator known for the architecture $architecture"
    exit 1
    ;;
esac
command -v "$emulator" >/dev/null || {
  echo "FAIL: $emulator is not installed (Debian package qemu-user)"
  exit 1
}
if [ ! -e "$sysroot/lib/$loader" ]; then
  echo "FAIL: no $architecture sysroot in $sysroot (Debian package $compiler_package)"
  exit 1
fi

# shellcheck source=tests/work_folder.sh
source "$(dirname "${BASH_SOURCE[0]}")/../work_folder.sh"
make_work_folder "$architecture-core"
trap 'end_work_folder $?' EXIT

run_foreign() {
  "$emulator" -L "$sysroot" -E LD_LIBRARY_PATH="$sysroot/lib" "$@"
}
