# GoogleTest and GoogleMock compiled by the cross compiler from the sources in Debian's
# googletest package, which ships no Windows libraries. Their targets keep the names the
# native build gets from find_package (GTest::gtest_main, GTest::gmock).
set(LUMABREEZE_GOOGLETEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH
    "GoogleTest sources (Debian package googletest)")
if(NOT EXISTS "${LUMABREEZE_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt")
  message(FATAL_ERROR "GoogleTest sources not found: install googletest")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
add_subdirectory("${LUMABREEZE_GOOGLETEST_SOURCE_DIR}" googletest EXCLUDE_FROM_ALL)
# The project's warnings-as-errors are for its own code.
foreach(target IN ITEMS gtest gtest_main gmock gmock_main)
  set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "")
endforeach()
