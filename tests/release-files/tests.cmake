# The release files beyond the Linux package: the Windows installer under Wine, the
# Windows installer and zip as files, the .deb of a tree made by git archive, and
# scripts/release run twice. Only in the optimised native tree, as the other packaging
# tests. The Windows files come from the windows preset, which the project's test
# command builds first; a missing file fails the tests.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(LUMABREEZE_WINDOWS_BUILD_DIR "${CMAKE_SOURCE_DIR}/build/windows"
      CACHE PATH "Tree of the windows preset whose programs the Wine tests run")
  set(windows_installer ${LUMABREEZE_WINDOWS_BUILD_DIR}/lumabreeze-${PROJECT_VERSION}-x64.msi)
  set(windows_zip ${LUMABREEZE_WINDOWS_BUILD_DIR}/lumabreeze-${PROJECT_VERSION}-windows-x64.zip)
  set(windows_scr ${LUMABREEZE_WINDOWS_BUILD_DIR}/src/app/win32/lumabreeze.scr)
  # Its own virtual display and Wine prefix; some 30 s.
  add_test(NAME windows_installer
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/windows_installer.sh
            ${windows_installer} ${windows_scr} ${CMAKE_SOURCE_DIR})
  set_tests_properties(windows_installer PROPERTIES TIMEOUT 600 LABELS "wine;display;package")
  add_test(NAME windows_release_files
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/windows_files.sh
            ${windows_installer} ${windows_zip} ${windows_scr} ${CMAKE_SOURCE_DIR})
  set_tests_properties(windows_release_files PROPERTIES TIMEOUT 300 LABELS package)
  # Builds the Linux program of the tree it unpacks; some 20 s on 12 threads.
  add_test(NAME source_tarball_package
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/source_tarball_package.sh ${CMAKE_SOURCE_DIR})
  set_tests_properties(source_tarball_package PROPERTIES TIMEOUT 900 LABELS package)
  # Every release file built twice from the commit's tarball: some minutes where the
  # builds take long (under a minute on 12 threads). Skipped in a checkout with changes
  # not committed, since the files are made from the commit.
  add_test(NAME release_reproducible
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/release_reproducible.sh ${CMAKE_SOURCE_DIR})
  set_tests_properties(release_reproducible PROPERTIES TIMEOUT 3600 SKIP_RETURN_CODE 77
                       LABELS "package;release")
endif()
