# The Linux screensaver in a real window on a virtual display (Xvfb, xdotool): only in
# optimised builds, one at a time, since it owns the pointer and keyboard of its display.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  find_package(X11 REQUIRED)
  add_executable(send-close-request ${CMAKE_CURRENT_LIST_DIR}/send_close_request.cpp)
  target_link_libraries(send-close-request PRIVATE X11::X11)
  add_executable(screen-saver-probe ${CMAKE_CURRENT_LIST_DIR}/screen_saver_probe.cpp)
  target_link_libraries(screen-saver-probe PRIVATE X11::X11 X11::Xss)
  add_test(NAME e2e_linux
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/run.sh $<TARGET_FILE:lumabreeze>
            $<TARGET_FILE:send-close-request> $<TARGET_FILE:screen-saver-probe>)
  set_tests_properties(e2e_linux PROPERTIES RUN_SERIAL TRUE TIMEOUT 180)
endif()
