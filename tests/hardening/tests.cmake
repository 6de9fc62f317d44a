# The hardening of the programs that ship (cmake/hardening.cmake), read from the finished
# files: this tree's Linux program, and the .scr and the arm64 program of the cross trees
# when they are named. The fortified calls exist only in optimised code.
if(NOT LUMABREEZE_HARDENING)
  return()
endif()
set(fortified "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:--fortified>")
if("${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS}" MATCHES "_FORTIFY_SOURCE=[1-9]")
  set(fortified --fortified)
endif()
if(CMAKE_READELF)
  lumabreeze_add_test(NAME linux_program_hardened LABELS hardening
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/elf_hardening.sh ${CMAKE_READELF}
            $<TARGET_FILE:lumabreeze> ${fortified})
  lumabreeze_add_test(NAME arm64_program_hardened NEEDS arm64 LABELS hardening
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/elf_hardening.sh ${CMAKE_READELF}
            ${LUMABREEZE_ARM64_BUILD_DIR}/src/app/sdl/lumabreeze --fortified)
endif()
lumabreeze_add_test(NAME scr_hardened NEEDS windows LABELS hardening
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/pe_hardening.sh
          ${LUMABREEZE_WINDOWS_BUILD_DIR}/src/app/win32/lumabreeze.scr)
