# The Windows screensaver under Wine on a private virtual display, one test at a time
# since it owns the pointer and keyboard of its display, and what the .scr holds. The
# .scr comes from the tree of the windows preset named by LUMABREEZE_WINDOWS_BUILD_DIR,
# which the project's test command builds first.
set(windows_scr ${LUMABREEZE_WINDOWS_BUILD_DIR}/bin/lumabreeze.scr)
# cursor-probe and scene-probe come from the Linux display suites
# (tests/e2e-linux/tests.cmake).
lumabreeze_add_test(NAME e2e_wine NEEDS display wine windows
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run.sh ${windows_scr} $<TARGET_FILE:cursor-probe>
          $<TARGET_FILE:scene-probe>
  PROPERTIES RUN_SERIAL TRUE TIMEOUT 600)
# No Wine needed: the .scr's import table and texts.
lumabreeze_add_test(NAME scr_imports NEEDS windows
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/scr_imports.sh ${windows_scr})
# Nor Wine: the .scr's link, run twice, gives the same bytes.
lumabreeze_add_test(NAME scr_link_reproducible NEEDS windows
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/scr_link_reproducible.sh ${windows_scr})
