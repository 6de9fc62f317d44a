# The Windows release files beside lumabreeze.scr in the build folder: the installer
# (lumabreeze-VERSION-x64.msi, made with Debian's wixl) and the zip of the .scr, its
# licence, the notices of the parts of others it holds and its read-me
# (lumabreeze-VERSION-windows-x64.zip). Both are remade at every
# build, which takes well under a second, since the date they carry can change with a
# commit that changes no file; the files are replaced only when their bytes change.
#
# They are built with everything else when wixl, msibuild (Debian's msitools), faketime
# and zip are installed, and otherwise only when asked for by name, which then says what
# is missing: building the .scr alone needs none of them.
set(LUMABREEZE_WINDOWS_INSTALLER "${CMAKE_BINARY_DIR}/lumabreeze-${PROJECT_VERSION}-x64.msi")
set(LUMABREEZE_WINDOWS_ZIP "${CMAKE_BINARY_DIR}/lumabreeze-${PROJECT_VERSION}-windows-x64.zip")

find_program(LUMABREEZE_WIXL wixl)
find_program(LUMABREEZE_MSIBUILD msibuild)
find_program(LUMABREEZE_FAKETIME faketime)
find_program(LUMABREEZE_ZIP zip)
if(LUMABREEZE_WIXL AND LUMABREEZE_MSIBUILD AND LUMABREEZE_FAKETIME AND LUMABREEZE_ZIP)
  set(build_by_default ALL)
else()
  set(build_by_default "")
  message(STATUS "The Windows installer and zip are built only on request: they need "
                 "Debian's wixl, msitools, faketime and zip")
endif()

# The lumabreeze.scr they pack: the one built here, or the file LUMABREEZE_PACKED_SCR
# names. A signed release names a signed copy of it, since a signature changes the file
# and must be made before the installer and the zip take it in (scripts/release).
set(LUMABREEZE_PACKED_SCR "" CACHE FILEPATH
    "The lumabreeze.scr that the installer and the zip pack; empty: the one built here")
if(LUMABREEZE_PACKED_SCR)
  set(packed_scr "${LUMABREEZE_PACKED_SCR}")
else()
  set(packed_scr "$<TARGET_FILE:lumabreeze>")
endif()
set(release_arguments
  -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
  -DLUMABREEZE_VERSION=${PROJECT_VERSION}
  -DSCR=${packed_scr})
set(release_sources
  ${CMAKE_SOURCE_DIR}/LICENSE
  ${CMAKE_SOURCE_DIR}/packaging/copyright
  ${CMAKE_SOURCE_DIR}/packaging/windows/README.txt.in
  ${CMAKE_SOURCE_DIR}/packaging/windows/THIRD-PARTY-NOTICES.txt.in
  ${CMAKE_SOURCE_DIR}/cmake/source_date.cmake
  ${CMAKE_SOURCE_DIR}/cmake/windows_release_staging.cmake)
add_custom_target(lumabreeze-msi ${build_by_default}
  COMMAND ${CMAKE_COMMAND} ${release_arguments}
          -DOUTPUT=${LUMABREEZE_WINDOWS_INSTALLER}
          -DWORK_DIR=${CMAKE_BINARY_DIR}/windows-installer
          -P ${CMAKE_SOURCE_DIR}/cmake/make_windows_installer.cmake
  BYPRODUCTS ${LUMABREEZE_WINDOWS_INSTALLER}
  SOURCES ${release_sources} ${CMAKE_SOURCE_DIR}/cmake/make_windows_installer.cmake
          ${CMAKE_SOURCE_DIR}/packaging/windows/lumabreeze.wxs.in
  VERBATIM)
add_custom_target(lumabreeze-zip ${build_by_default}
  COMMAND ${CMAKE_COMMAND} ${release_arguments}
          -DOUTPUT=${LUMABREEZE_WINDOWS_ZIP}
          -DWORK_DIR=${CMAKE_BINARY_DIR}/windows-zip
          -P ${CMAKE_SOURCE_DIR}/cmake/make_windows_zip.cmake
  BYPRODUCTS ${LUMABREEZE_WINDOWS_ZIP}
  SOURCES ${release_sources} ${CMAKE_SOURCE_DIR}/cmake/make_windows_zip.cmake
  VERBATIM)
add_dependencies(lumabreeze-msi lumabreeze)
add_dependencies(lumabreeze-zip lumabreeze)
