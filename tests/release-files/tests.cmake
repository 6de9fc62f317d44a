# The release files beyond the Linux package: the Windows installer under Wine, the
# Windows installer and zip as files, the .deb of a tree made by git archive, and
# scripts/release run twice. The Windows files come from the tree of the windows preset
# named by LUMABREEZE_WINDOWS_BUILD_DIR, which the project's test command builds first;
# a missing file fails the tests.
set(windows_installer ${LUMABREEZE_WINDOWS_BUILD_DIR}/lumabreeze-${PROJECT_VERSION}-x64.msi)
set(windows_zip ${LUMABREEZE_WINDOWS_BUILD_DIR}/lumabreeze-${PROJECT_VERSION}-windows-x64.zip)
set(windows_scr ${LUMABREEZE_WINDOWS_BUILD_DIR}/bin/lumabreeze.scr)
# Its own virtual display and Wine prefix; some 30 s. scene-probe comes from the Linux
# display suites (tests/e2e-linux/tests.cmake).
lumabreeze_add_test(NAME windows_installer NEEDS display wine windows LABELS package
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/windows_installer.sh
          ${windows_installer} ${windows_scr} ${CMAKE_SOURCE_DIR} $<TARGET_FILE:scene-probe>
  PROPERTIES TIMEOUT 600)
lumabreeze_add_test(NAME windows_release_files NEEDS windows LABELS package
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/windows_files.sh
          ${windows_installer} ${windows_zip} ${windows_scr} ${CMAKE_SOURCE_DIR}
  PROPERTIES TIMEOUT 300)
# Builds the Linux program of the tree it unpacks; some 20 s on 12 threads. Skipped
# outside a Git checkout.
lumabreeze_add_test(NAME source_tarball_package NEEDS package
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/source_tarball_package.sh ${CMAKE_SOURCE_DIR}
  PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77)
# Every release file built twice from the commit's tarball: under two minutes on 12
# threads, far longer on two, and what it checks the tests above check piece by piece,
# so only when asked for (LUMABREEZE_TEST_RELEASE). Skipped in a checkout with changes
# not committed, since the files are made from the commit.
lumabreeze_add_test(NAME release_reproducible NEEDS release
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/release_reproducible.sh ${CMAKE_SOURCE_DIR}
  PROPERTIES TIMEOUT 3600 SKIP_RETURN_CODE 77)
# The signed release files and their winget manifests.
include(${CMAKE_CURRENT_LIST_DIR}/signing.cmake)
