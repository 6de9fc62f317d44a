# The Windows screensaver under Wine on a private virtual display, and what the .scr
# imports: only in the optimised native tree; the Wine suite one test at a time, since
# it owns the pointer and keyboard of its display. The .scr comes from the windows
# preset, which the project's test command builds first; a missing .scr fails the tests.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(LUMABREEZE_WINDOWS_SCR "${CMAKE_SOURCE_DIR}/build/windows/src/app/win32/lumabreeze.scr"
      CACHE FILEPATH "lumabreeze.scr that the Wine end-to-end tests run")
  find_package(X11 REQUIRED)
  add_executable(cursor-probe ${CMAKE_CURRENT_LIST_DIR}/cursor_probe.cpp)
  target_link_libraries(cursor-probe PRIVATE X11::X11 X11::Xfixes)
  add_test(NAME e2e_wine
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run.sh ${LUMABREEZE_WINDOWS_SCR}
            $<TARGET_FILE:cursor-probe>)
  set_tests_properties(e2e_wine PROPERTIES RUN_SERIAL TRUE TIMEOUT 600)
  # No Wine needed: the .scr's import table and texts.
  add_test(NAME scr_imports COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/scr_imports.sh
                                    ${LUMABREEZE_WINDOWS_SCR})
  # Nor Wine: the .scr's link, run twice, gives the same bytes.
  add_test(NAME scr_link_reproducible
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/scr_link_reproducible.sh ${LUMABREEZE_WINDOWS_SCR})
endif()
