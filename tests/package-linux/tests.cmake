# The Linux install rules and the Debian package (cmake/linux_package.cmake), checked in
# the optimised tree, whose program is the one that ships. lintian alone takes some 20 s
# on a quiet machine.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  add_test(NAME package_linux COMMAND ${CMAKE_CURRENT_LIST_DIR}/run.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(package_linux PROPERTIES TIMEOUT 300)
endif()
