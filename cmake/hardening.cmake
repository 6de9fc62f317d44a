# The protections a distribution would ask for, in every build of the project's own and
# not only in a distribution's: the Linux programs get stack protection, fortified
# C library calls, and a position-independent program whose relocations are resolved at
# start and then made read-only (PIE, RELRO, BIND_NOW); the Windows programs keep
# address-space randomisation with 64-bit entropy and a non-executable stack and heap.
# tests/hardening checks the results in the finished files.
#
# None of these touch floating-point code generation: they add canaries to stack frames,
# checks to calls that take buffer sizes, and change how the program is linked and
# loaded, so frames stay the same bits.
option(LUMABREEZE_HARDENING "Build with stack protection, fortified calls, PIE and BIND_NOW" ON)
if(NOT LUMABREEZE_HARDENING)
  return()
endif()

if(WIN32)
  # mingw-w64's linker sets these by default today; stated so that no change of its
  # defaults can drop them.
  add_link_options(LINKER:--dynamicbase LINKER:--nxcompat LINKER:--high-entropy-va)
  return()
endif()

add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-fstack-protector-strong>")
# The C library's fortified calls exist only in optimised code, and a distribution's
# flags that choose a level of their own (Debian's CPPFLAGS, folded into the compiler
# flags) are left to it. LUMABREEZE_FORTIFIED says which came of it, for the test that
# reads the program (tests/hardening): true, false, or true in optimised builds.
set(hardening_flags "${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS}")
if(NOT hardening_flags MATCHES "_FORTIFY_SOURCE")
  set(fortified_configs "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  add_compile_definitions("$<${fortified_configs}:_FORTIFY_SOURCE=2>")
  set(LUMABREEZE_FORTIFIED "${fortified_configs}")
elseif(hardening_flags MATCHES "_FORTIFY_SOURCE=[1-9]")
  set(LUMABREEZE_FORTIFIED 1)
else()
  set(LUMABREEZE_FORTIFIED 0)
endif()
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_link_options(LINKER:-z,relro LINKER:-z,now)
