# The Windows build's console programs under Wine, from the optimised native tree: the
# core's unit tests, and the still tool against the native one. They come from the
# windows preset, which the project's test command builds first; a missing build fails
# the tests.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(LUMABREEZE_WINDOWS_BUILD_DIR "${CMAKE_SOURCE_DIR}/build/windows"
      CACHE PATH "Tree of the windows preset whose programs the Wine tests run")
  add_test(NAME wine_unit_tests
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_unit_tests.sh ${LUMABREEZE_WINDOWS_BUILD_DIR})
  add_test(NAME wine_still_matches_linux
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/compare_still.sh
            ${LUMABREEZE_WINDOWS_BUILD_DIR}/tools/lumabreeze-still.exe
            $<TARGET_FILE:lumabreeze-still>)
  set_tests_properties(wine_unit_tests wine_still_matches_linux PROPERTIES TIMEOUT 900)
endif()
