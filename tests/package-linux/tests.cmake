# The Linux install rules and the Debian package (cmake/linux_package.cmake), checked in
# this tree: `cmake --install` into a temporary prefix and `cpack` into a temporary
# folder, nothing into the system. lintian alone takes some 20 s on a quiet machine.
lumabreeze_add_test(NAME package_linux NEEDS package
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/run.sh ${CMAKE_BINARY_DIR}
  PROPERTIES TIMEOUT 300)
