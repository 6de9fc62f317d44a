# The Windows build's console programs under Wine, from the native tree: the core's unit
# tests, and the still tool against the native one. They run the tree of the windows
# preset named by LUMABREEZE_WINDOWS_BUILD_DIR, which the project's test command builds
# first.
lumabreeze_add_test(NAME wine_unit_tests NEEDS wine windows
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_unit_tests.sh ${LUMABREEZE_WINDOWS_BUILD_DIR}
  PROPERTIES TIMEOUT 900)
lumabreeze_add_test(NAME wine_still_matches_linux NEEDS wine windows
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/compare_still.sh
          ${LUMABREEZE_WINDOWS_BUILD_DIR}/bin/lumabreeze-still.exe $<TARGET_FILE:lumabreeze-still>
  PROPERTIES TIMEOUT 900)
