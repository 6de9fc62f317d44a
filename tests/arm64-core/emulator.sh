# shellcheck shell=bash
# Running programs of the arm64 build here: qemu-user with the cross toolchain's
# sysroot, which holds the arm64 loader and C library the programs were linked with.
# Its library folder comes first on the library path: the host's loader cache also
# lists the C library of the arm64 multiarch packages, a different build that the
# sysroot's loader cannot run (the first thread then never starts). Sourced by the
# scripts beside it; sets $work (a temporary folder, removed on exit) and run_arm64.

arm64_sysroot=/usr/aarch64-linux-gnu
command -v qemu-aarch64 >/dev/null || {
  echo "FAIL: qemu-aarch64 is not installed (Debian package qemu-user)"
  exit 1
}
if [ ! -e "$arm64_sysroot/lib/ld-linux-aarch64.so.1" ]; then
  echo "FAIL: no arm64 sysroot in $arm64_sysroot (Debian package g++-aarch64-linux-gnu)"
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/lumabreeze-arm64-core.XXXXXX")
trap 'rm -rf "$work"' EXIT

run_arm64() {
  qemu-aarch64 -L "$arm64_sysroot" -E LD_LIBRARY_PATH="$arm64_sysroot/lib" "$@"
}
