# Cross build for 32-bit ARM Linux (Debian's armhf: ARMv7 with hardware floating point,
# the Raspberry Pi desktop's) with Debian's arm-linux-gnueabihf GCC. Libraries come from
# Debian's armhf multiarch packages (libsdl2-dev:armhf and the like) in
# /usr/lib/arm-linux-gnueabihf; the programs run here under qemu-user with the cross
# toolchain's sysroot, whose library folder comes first for the same reason as in the
# 64-bit ARM build (aarch64-linux-gnu.cmake).
#
# Debian's armhf baseline floating-point unit (VFPv3-D16) has no fused multiply-add
# (its VMLA rounds the product before the add, as two instructions would), but a build
# for a later one (-mfpu=neon-vfpv4) does, and GCC would fuse there as on 64-bit ARM;
# the project-wide -ffp-contract=off keeps every multiply and add apart on both. GCC
# vectorises floating point for NEON only under -funsafe-math-optimizations (NEON
# flushes subnormals to zero), which the project never uses.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_ASM_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L /usr/arm-linux-gnueabihf
    -E LD_LIBRARY_PATH=/usr/arm-linux-gnueabihf/lib)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# GCC notes on every call that passes some records by value that GCC 7.1 changed how
# this ABI passes them; everything here is built by one GCC 12.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
