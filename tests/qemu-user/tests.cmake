# The ARM builds' programs under qemu-user, from the native tree: the core's unit tests,
# the still tool against the native one, and the ARM program's install rules and Debian
# package. Each runs the tree of its preset named by LUMABREEZE_<ARCHITECTURE>_BUILD_DIR
# (linux-arm64, linux-armhf), which the project's test command builds first.
foreach(architecture arm64 armhf)
  string(TOUPPER "${architecture}" upper)
  set(tree ${LUMABREEZE_${upper}_BUILD_DIR})
  # Every unit test program one after the other under emulation: five or six minutes on
  # a quiet machine, far longer on two busy cores; the limit is there for a hang.
  lumabreeze_add_test(NAME ${architecture}_unit_tests NEEDS qemu ${architecture}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_unit_tests.sh ${architecture} ${tree}
    PROPERTIES TIMEOUT 2400)
  lumabreeze_add_test(NAME ${architecture}_still_matches_x86_64 NEEDS qemu ${architecture}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/compare_still.sh ${architecture}
            ${tree}/bin/lumabreeze-still $<TARGET_FILE:lumabreeze-still>
    PROPERTIES TIMEOUT 900)
  lumabreeze_add_test(NAME ${architecture}_package NEEDS package qemu ${architecture}
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package-linux/run.sh ${tree}
            bash ${CMAKE_CURRENT_LIST_DIR}/run_program.sh ${architecture}
    PROPERTIES TIMEOUT 300)
endforeach()
