# The 32-bit ARM (armhf) build's programs under qemu-user, from the optimised native
# tree: the core's unit tests, and the still tool against the native one (the scripts,
# shared with the 64-bit ARM build's, are in qemu-user/). They come from the
# linux-armhf preset, which the project's test command builds first; a missing build
# fails the tests.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(LUMABREEZE_ARMHF_BUILD_DIR "${CMAKE_SOURCE_DIR}/build/linux-armhf"
      CACHE PATH "Tree of the linux-armhf preset whose programs the qemu-user tests run")
  add_test(NAME armhf_unit_tests
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../qemu-user/run_unit_tests.sh armhf
            ${LUMABREEZE_ARMHF_BUILD_DIR})
  add_test(NAME armhf_still_matches_x86_64
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../qemu-user/compare_still.sh armhf
            ${LUMABREEZE_ARMHF_BUILD_DIR}/tools/lumabreeze-still
            $<TARGET_FILE:lumabreeze-still>)
  # The armhf program's install rules and Debian package, the program run under qemu-user.
  add_test(NAME armhf_package
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package-linux/run.sh ${LUMABREEZE_ARMHF_BUILD_DIR}
            qemu-arm -L /usr/arm-linux-gnueabihf -E LD_LIBRARY_PATH=/usr/arm-linux-gnueabihf/lib)
  set_tests_properties(armhf_unit_tests armhf_still_matches_x86_64 PROPERTIES TIMEOUT 900)
  set_tests_properties(armhf_package PROPERTIES TIMEOUT 300)
endif()
