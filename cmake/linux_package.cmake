# Installing the Linux program and packaging it for Debian. `cmake --install` lays out
# what a distribution's package is made of: bin/lumabreeze, the same program as
# libexec/xscreensaver/lumabreeze, the screensaver desktop entry, XScreenSaver's
# description of it and its manual page, uncompressed (a distribution's tools compress
# it, and bring a changelog and a copyright file of their own). `cpack -G DEB` in the
# build folder makes the project's own .deb of the same files under /usr, with what
# Debian's policy asks of a package besides: the manual page compressed, the changelog
# and the copyright file.
include(GNUInstallDirs)

# Named once, for the package's control file and its changelog.
set(LUMABREEZE_MAINTAINER "Lumabreeze developers <maintainers@lumabreeze.org>" CACHE STRING
    "Maintainer of the Debian package, as 'Name <address>'")
install(TARGETS lumabreeze RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lumabreeze.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications/screensavers)

# MATE's and Xfce's screensaver daemons run a theme's program only from a few fixed
# folders, /usr/libexec/xscreensaver among them (they never search PATH), so the program
# is reachable there too. A relative symbolic link rather than a second copy: one file
# to strip and ship, and the two names can never run different builds. The folder is
# written out rather than taken from CMAKE_INSTALL_LIBEXECDIR because the daemons and
# the desktop entry name exactly this one.
set(display_program_folder libexec/xscreensaver)
file(RELATIVE_PATH display_program_link_target /${display_program_folder}
     /${CMAKE_INSTALL_BINDIR}/lumabreeze)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/${display_program_folder})
file(CREATE_LINK ${display_program_link_target}
     ${CMAKE_BINARY_DIR}/${display_program_folder}/lumabreeze SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/${display_program_folder}/lumabreeze
        DESTINATION ${display_program_folder})

install(FILES ${CMAKE_SOURCE_DIR}/packaging/lumabreeze.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)

set(packaging_folder ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_SOURCE_DIR}/packaging/lumabreeze.1.in ${packaging_folder}/lumabreeze.1 @ONLY)
install(FILES ${packaging_folder}/lumabreeze.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT manual)

# The .deb's own documents, in a component that only cpack installs: the manual page and
# the changelog compressed as Debian's policy asks (gzip -9, and -n for no name or time
# stamp, so that two builds give the same bytes), and the copyright file as it is.
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${packaging_folder}/changelog @ONLY)
foreach(name lumabreeze.1 changelog)
  add_custom_command(OUTPUT ${packaging_folder}/${name}.gz
    COMMAND gzip -9nkf ${packaging_folder}/${name}
    DEPENDS ${packaging_folder}/${name}
    VERBATIM)
endforeach()
add_custom_target(lumabreeze-documents ALL
  DEPENDS ${packaging_folder}/lumabreeze.1.gz ${packaging_folder}/changelog.gz)
install(FILES ${packaging_folder}/lumabreeze.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT debian-package EXCLUDE_FROM_ALL)
install(FILES ${packaging_folder}/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian-package EXCLUDE_FROM_ALL)
# One package of the program's files and those documents, without the uncompressed page.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};lumabreeze;Unspecified;/;${CMAKE_BINARY_DIR};lumabreeze;debian-package;/")

set(CPACK_PACKAGE_NAME lumabreeze)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "soft pastel screensaver drawn in software")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Lumabreeze paints a wandering sky gradient, drifting glows, twinkling stars,\n"
  "floating pictures and sparkles at 60 frames per second, entirely in software.\n"
  "It runs full screen on its own, or as a display program of XScreenSaver and of\n"
  "the Xfce and MATE screensavers.")
set(CPACK_PACKAGE_CONTACT "${LUMABREEZE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_ENHANCES "xscreensaver, xfce4-screensaver, mate-screensaver")
# The shared libraries the program links (SDL2, Xlib, Xext, the C++ runtime) become the
# package's dependencies, with the versions this system's packages declare.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A cross build's package is for its target's processor, under Debian's name for it;
# by itself CPack would name the host's. Told by the toolchain's multiarch triplet,
# which names the target exactly (a 32-bit ARM processor goes by several names).
if(CMAKE_CROSSCOMPILING AND CMAKE_LIBRARY_ARCHITECTURE STREQUAL "aarch64-linux-gnu")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
elseif(CMAKE_CROSSCOMPILING AND CMAKE_LIBRARY_ARCHITECTURE STREQUAL "arm-linux-gnueabihf")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE armhf)
endif()
# Time stamps from the date of the sources (the last commit), not from the packing.
configure_file(${CMAKE_SOURCE_DIR}/cmake/package_source_date.cmake.in
               ${CMAKE_BINARY_DIR}/package_source_date.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/package_source_date.cmake)
include(CPack)
