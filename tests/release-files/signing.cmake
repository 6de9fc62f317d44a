# The signed Windows release files and their winget manifests (scripts/windows_release.sh),
# with a throwaway key each test makes for itself. The files come from the tree of the
# windows preset named by LUMABREEZE_WINDOWS_BUILD_DIR, as in tests.cmake beside this.
set(windows_installer ${LUMABREEZE_WINDOWS_BUILD_DIR}/lumabreeze-${PROJECT_VERSION}-x64.msi)
set(windows_scr ${LUMABREEZE_WINDOWS_BUILD_DIR}/bin/lumabreeze.scr)
# A few seconds: signing, verifying and the settings a release refuses.
lumabreeze_add_test(NAME windows_signing NEEDS windows LABELS package
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/signing.sh
          ${windows_scr} ${windows_installer} ${CMAKE_SOURCE_DIR}
  PROPERTIES TIMEOUT 300)
lumabreeze_add_test(NAME winget_manifests NEEDS windows LABELS package
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/winget_manifests.sh ${windows_installer} ${CMAKE_SOURCE_DIR}
  PROPERTIES TIMEOUT 300)
# The installer's suite under Wine on the signed files; some 30 s. scene-probe comes
# from the Linux display suites (tests/e2e-linux/tests.cmake).
lumabreeze_add_test(NAME windows_signed_installer NEEDS display wine windows LABELS package
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/signed_installer.sh
          ${windows_scr} ${CMAKE_SOURCE_DIR} $<TARGET_FILE:scene-probe>
  PROPERTIES TIMEOUT 600)
# Every release file built twice, signed: as long as release_reproducible, so only when
# asked for (LUMABREEZE_TEST_RELEASE). Skipped in a checkout with changes not committed.
lumabreeze_add_test(NAME signed_release_reproducible NEEDS release LABELS package
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/signed_release.sh ${CMAKE_SOURCE_DIR}
  PROPERTIES TIMEOUT 3600 SKIP_RETURN_CODE 77)
