# The Linux screensaver on a virtual display (Xvfb, xdotool): the full-screen window of
# the SDL2 backend, the display-program mode drawing into a test window and under a real
# XScreenSaver daemon, and the Debian package under real MATE and XScreenSaver daemons.
# Only in optimised builds, one at a time, since each suite owns the pointer and keyboard
# of its display.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  find_package(X11 REQUIRED)
  add_executable(send-close-request ${CMAKE_CURRENT_LIST_DIR}/send_close_request.cpp)
  target_link_libraries(send-close-request PRIVATE X11::X11)
  add_executable(screen-saver-probe ${CMAKE_CURRENT_LIST_DIR}/screen_saver_probe.cpp)
  target_link_libraries(screen-saver-probe PRIVATE X11::X11 X11::Xss)
  # How soon a frame follows the screen being shown again (both suites).
  add_executable(first-frame-probe ${CMAKE_CURRENT_LIST_DIR}/first_frame_probe.cpp)
  target_link_libraries(first-frame-probe PRIVATE X11::X11)
  add_test(NAME e2e_linux
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/run.sh $<TARGET_FILE:lumabreeze>
            $<TARGET_FILE:send-close-request> $<TARGET_FILE:screen-saver-probe>
            $<TARGET_FILE:first-frame-probe>)
  set_tests_properties(e2e_linux PROPERTIES RUN_SERIAL TRUE TIMEOUT 300)

  add_executable(x11-test-window ${CMAKE_CURRENT_LIST_DIR}/test_window.cpp)
  target_link_libraries(x11-test-window PRIVATE X11::X11)
  # cursor-probe comes from the Wine suite (tests/e2e-wine/tests.cmake).
  add_test(NAME e2e_linux_display_program
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/display_program.sh $<TARGET_FILE:lumabreeze>
            $<TARGET_FILE:x11-test-window> $<TARGET_FILE:cursor-probe>
            $<TARGET_FILE:first-frame-probe>)
  set_tests_properties(e2e_linux_display_program PROPERTIES RUN_SERIAL TRUE TIMEOUT 300)

  # It installs the package into the system and removes it again, so it runs only as
  # root and is skipped (status 77) elsewhere. The time limit leaves room for dpkg to wait
  # for another installation's lock on both the install and the removal.
  add_test(NAME e2e_linux_screensaver_daemons
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/screensaver_daemons.sh ${CMAKE_BINARY_DIR}
            $<TARGET_FILE:send-close-request>)
  set_tests_properties(e2e_linux_screensaver_daemons PROPERTIES
    RUN_SERIAL TRUE TIMEOUT 900 SKIP_RETURN_CODE 77)
endif()
