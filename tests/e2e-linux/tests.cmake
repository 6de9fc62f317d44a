# The Linux screensaver on a virtual display (Xvfb, xdotool): the full-screen window of
# the SDL2 backend, the display-program mode drawing into a test window and under a real
# XScreenSaver daemon, and the Debian package under real MATE and XScreenSaver daemons.
# One at a time, since each suite owns the pointer and keyboard of its display. Their
# probes are built only where the suites are registered.
lumabreeze_tests_can_run(display_suites display)
if(display_suites)
  find_package(X11 REQUIRED)
  if(NOT TARGET X11::Xfixes)
    message(FATAL_ERROR "The display suites' cursor probe needs libXfixes (Debian: libxfixes-dev)")
  endif()
  add_executable(send-close-request ${CMAKE_CURRENT_LIST_DIR}/send_close_request.cpp)
  target_link_libraries(send-close-request PRIVATE X11::X11)
  add_executable(screen-saver-probe ${CMAKE_CURRENT_LIST_DIR}/screen_saver_probe.cpp)
  target_link_libraries(screen-saver-probe PRIVATE X11::X11 X11::Xss)
  # How soon a frame follows the screen being shown again (both suites).
  add_executable(first-frame-probe ${CMAKE_CURRENT_LIST_DIR}/first_frame_probe.cpp)
  target_link_libraries(first-frame-probe PRIVATE X11::X11)
  # Whether a window shows the scene's sky (here, in the daemons' suite and under Wine).
  add_executable(scene-probe ${CMAKE_CURRENT_LIST_DIR}/scene_probe.cpp)
  target_link_libraries(scene-probe PRIVATE X11::X11)
  # Whether the cursor is hidden (here and in the Wine suite).
  add_executable(cursor-probe ${CMAKE_SOURCE_DIR}/tests/e2e-wine/cursor_probe.cpp)
  target_link_libraries(cursor-probe PRIVATE X11::X11 X11::Xfixes)
  add_executable(x11-test-window ${CMAKE_CURRENT_LIST_DIR}/test_window.cpp)
  target_link_libraries(x11-test-window PRIVATE X11::X11)
endif()
lumabreeze_add_test(NAME e2e_linux NEEDS display
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/run.sh $<TARGET_FILE:lumabreeze>
          $<TARGET_FILE:send-close-request> $<TARGET_FILE:screen-saver-probe>
          $<TARGET_FILE:first-frame-probe> $<TARGET_FILE:scene-probe>
  PROPERTIES RUN_SERIAL TRUE TIMEOUT 300)
lumabreeze_add_test(NAME e2e_linux_display_program NEEDS display
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/display_program.sh $<TARGET_FILE:lumabreeze>
          $<TARGET_FILE:x11-test-window> $<TARGET_FILE:cursor-probe>
          $<TARGET_FILE:first-frame-probe> $<TARGET_FILE:scene-probe>
  PROPERTIES RUN_SERIAL TRUE TIMEOUT 300)

# It installs the package into this system and removes it again, so it is registered
# only when asked for (LUMABREEZE_TEST_ROOT) and skipped (status 77) unless it runs as
# root. The time limit leaves room for dpkg to wait for another installation's lock on
# both the install and the removal.
lumabreeze_add_test(NAME e2e_linux_screensaver_daemons NEEDS display package root
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/screensaver_daemons.sh ${CMAKE_BINARY_DIR}
          $<TARGET_FILE:send-close-request> $<TARGET_FILE:scene-probe>
  PROPERTIES RUN_SERIAL TRUE TIMEOUT 900 SKIP_RETURN_CODE 77)

# The full-screen window's other presenter, SDL's window surface, under SDL's dummy video
# driver: no display needed, only the program.
lumabreeze_add_test(NAME sdl_window_surface LABELS program
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/sdl_window_surface.sh $<TARGET_FILE:lumabreeze>
  PROPERTIES TIMEOUT 120)
