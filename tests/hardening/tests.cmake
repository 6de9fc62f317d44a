# The hardening of the programs that ship (cmake/hardening.cmake), read from the finished
# files: this tree's Linux program, and the .scr and the ARM programs of the cross trees
# when they are named.
if(NOT LUMABREEZE_HARDENING)
  return()
endif()
# Fortified as the build decided (cmake/hardening.cmake).
set(fortified "$<$<BOOL:${LUMABREEZE_FORTIFIED}>:--fortified>")
if(CMAKE_READELF)
  lumabreeze_add_test(NAME linux_program_hardened LABELS hardening
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/elf_hardening.sh ${CMAKE_READELF}
            $<TARGET_FILE:lumabreeze> ${fortified})
  foreach(architecture arm64 armhf)
    string(TOUPPER "${architecture}" upper)
    lumabreeze_add_test(NAME ${architecture}_program_hardened NEEDS ${architecture}
      LABELS hardening
      COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/elf_hardening.sh ${CMAKE_READELF}
              ${LUMABREEZE_${upper}_BUILD_DIR}/bin/lumabreeze --fortified)
  endforeach()
endif()
lumabreeze_add_test(NAME scr_hardened NEEDS windows LABELS hardening
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/pe_hardening.sh
          ${LUMABREEZE_WINDOWS_BUILD_DIR}/bin/lumabreeze.scr)
