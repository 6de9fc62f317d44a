# Installing the Linux program and packaging it for Debian: bin/lumabreeze and the
# screensaver desktop entry under the prefix (cmake --install), and a .deb of both made
# with `cpack -G DEB` in the build folder, which installs them under /usr.
include(GNUInstallDirs)
install(TARGETS lumabreeze RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/src/app/x11/lumabreeze.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications/screensavers)

set(CPACK_PACKAGE_NAME lumabreeze)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "soft pastel screensaver drawn in software")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Lumabreeze paints a wandering sky gradient, drifting glows, twinkling stars,\n"
  "floating pictures and sparkles at 60 frames per second, entirely in software.\n"
  "It runs full screen on its own, or as a display program of XScreenSaver and of\n"
  "the Xfce and MATE screensavers.")
set(CPACK_PACKAGE_CONTACT "Lumabreeze developers <lumabreeze@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_ENHANCES "xscreensaver, xfce4-screensaver, mate-screensaver")
# The shared libraries the program links (SDL2, Xlib, Xext, the C++ runtime) become the
# package's dependencies, with the versions this system's packages declare.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A cross build's package is for its target's processor, under Debian's name for it;
# by itself CPack would name the host's.
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
include(CPack)
