# Cross build for 64-bit ARM Linux with Debian's aarch64-linux-gnu GCC. Libraries come
# from Debian's arm64 multiarch packages (libsdl2-dev:arm64 and the like, installed
# beside the host's own) in /usr/lib/aarch64-linux-gnu; the programs run here under
# qemu-user, which finds their C library and loader in the cross toolchain's sysroot.
# The library path keeps that C library first: the host's loader cache also lists the
# arm64 multiarch one, a different build that the sysroot's loader cannot run (threads
# then never start).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_ASM_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu
    -E LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
