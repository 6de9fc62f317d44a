# The 64-bit ARM build's programs under qemu-user, from the optimised native tree: the
# core's unit tests, and the still tool against the native one (the scripts, shared with
# the 32-bit ARM build's, are in qemu-user/). They come from the linux-arm64 preset,
# which the project's test command builds first; a missing build fails the tests.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(LUMABREEZE_ARM64_BUILD_DIR "${CMAKE_SOURCE_DIR}/build/linux-arm64"
      CACHE PATH "Tree of the linux-arm64 preset whose programs the qemu-user tests run")
  add_test(NAME arm64_unit_tests
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../qemu-user/run_unit_tests.sh arm64
            ${LUMABREEZE_ARM64_BUILD_DIR})
  add_test(NAME arm64_still_matches_x86_64
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../qemu-user/compare_still.sh arm64
            ${LUMABREEZE_ARM64_BUILD_DIR}/tools/lumabreeze-still
            $<TARGET_FILE:lumabreeze-still>)
  # The arm64 program's install rules and Debian package, the program run under qemu-user.
  add_test(NAME arm64_package
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package-linux/run.sh ${LUMABREEZE_ARM64_BUILD_DIR}
            qemu-aarch64 -L /usr/aarch64-linux-gnu -E LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib)
  set_tests_properties(arm64_unit_tests arm64_still_matches_x86_64 PROPERTIES TIMEOUT 900)
  set_tests_properties(arm64_package PROPERTIES TIMEOUT 300)
endif()
