# The 64-bit ARM build's programs under qemu-user, from the native tree: the core's unit
# tests, the still tool against the native one, and the arm64 program's install rules
# and Debian package. They run the tree of the linux-arm64 preset named by
# LUMABREEZE_ARM64_BUILD_DIR, which the project's test command builds first.
lumabreeze_add_test(NAME arm64_unit_tests NEEDS qemu arm64
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_unit_tests.sh ${LUMABREEZE_ARM64_BUILD_DIR}
  PROPERTIES TIMEOUT 900)
lumabreeze_add_test(NAME arm64_still_matches_x86_64 NEEDS qemu arm64
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/compare_still.sh
          ${LUMABREEZE_ARM64_BUILD_DIR}/tools/lumabreeze-still $<TARGET_FILE:lumabreeze-still>
  PROPERTIES TIMEOUT 900)
lumabreeze_add_test(NAME arm64_package NEEDS package qemu arm64
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package-linux/run.sh ${LUMABREEZE_ARM64_BUILD_DIR}
          qemu-aarch64 -L /usr/aarch64-linux-gnu -E LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib
  PROPERTIES TIMEOUT 300)
