# How the test tree registers a test: by what it needs in order to run, never by the
# build type. Every test carries its needs as CTest labels, so `ctest -L wine` runs what
# needs Wine and `ctest -LE display` leaves out what needs a display.
#
# Two kinds of need:
# - tools of this machine (a virtual display, Wine, qemu-user, Debian's package tools,
#   root's right to install packages): each has a cache variable LUMABREEZE_TEST_<NEED>,
#   AUTO (register the tests when the need's programs are found), ON (register them
#   whatever is found, so that a missing tool fails them rather than dropping them) or
#   OFF (never);
# - another build tree whose programs the tests run (the Windows build under Wine, an
#   ARM build under qemu-user): a cache variable LUMABREEZE_<TREE>_BUILD_DIR naming the
#   tree of that preset; the tests are registered when it is set, and a tree missing
#   there fails them.
# Tests whose needs are not met are listed once at the end of the configuration.

# lumabreeze_test_need(NEED DEFAULT AUTO|ON|OFF DOC text [PROGRAMS program...])
function(lumabreeze_test_need need)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DEFAULT;DOC" "PROGRAMS")
  string(TOUPPER "${need}" variable)
  set(variable "LUMABREEZE_TEST_${variable}")
  set(${variable} "${arg_DEFAULT}" CACHE STRING "${arg_DOC} (AUTO, ON or OFF)")
  set_property(CACHE ${variable} PROPERTY STRINGS AUTO ON OFF)
  set(setting "${${variable}}")
  set(missing "")
  if(setting STREQUAL "AUTO")
    foreach(program IN LISTS arg_PROGRAMS)
      string(MAKE_C_IDENTIFIER "LUMABREEZE_PROGRAM_${program}" found)
      find_program(${found} ${program})
      mark_as_advanced(${found})
      if(NOT ${found})
        list(APPEND missing ${program})
      endif()
    endforeach()
    if(missing)
      list(JOIN missing ", " missing)
      set(missing "${need} (${missing} not found)")
    endif()
  elseif(NOT setting)
    set(missing "${need} (${variable} is ${setting})")
  elseif(NOT setting STREQUAL "ON")
    message(FATAL_ERROR "${variable} is '${setting}': AUTO, ON or OFF")
  endif()
  set_property(GLOBAL PROPERTY lumabreeze_need_${need} "${missing}")
  set_property(GLOBAL PROPERTY lumabreeze_need_${need}_declared TRUE)
endfunction()

# lumabreeze_cross_tree(TREE PRESET preset)
# Declares LUMABREEZE_<TREE>_BUILD_DIR and the need TREE that it meets when set.
function(lumabreeze_cross_tree tree)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PRESET" "")
  string(TOUPPER "${tree}" variable)
  set(variable "LUMABREEZE_${variable}_BUILD_DIR")
  set(${variable} "" CACHE PATH
      "Build tree of the ${arg_PRESET} preset whose programs the ${tree} tests run; empty: not registered")
  if(${variable})
    set(missing "")
  else()
    set(missing "${tree} (${variable} is not set)")
  endif()
  set_property(GLOBAL PROPERTY lumabreeze_need_${tree} "${missing}")
  set_property(GLOBAL PROPERTY lumabreeze_need_${tree}_declared TRUE)
endfunction()

# lumabreeze_tests_can_run(RESULT need...): RESULT is true when every need is met.
function(lumabreeze_tests_can_run result)
  set(unmet "")
  foreach(need IN LISTS ARGN)
    get_property(declared GLOBAL PROPERTY lumabreeze_need_${need}_declared)
    if(NOT declared)
      message(FATAL_ERROR "unknown test need '${need}'")
    endif()
    get_property(missing GLOBAL PROPERTY lumabreeze_need_${need})
    if(missing)
      list(APPEND unmet "${missing}")
    endif()
  endforeach()
  if(unmet)
    set(${result} FALSE PARENT_SCOPE)
  else()
    set(${result} TRUE PARENT_SCOPE)
  endif()
  list(JOIN unmet " and " unmet)
  set(${result}_UNMET "${unmet}" PARENT_SCOPE)
endfunction()

# lumabreeze_add_test(NAME name [NEEDS need...] [LABELS label...]
#                     COMMAND command... [PROPERTIES property value...])
# Registers the test when its needs are met, labelled with them and with LABELS.
function(lumabreeze_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME" "NEEDS;LABELS;COMMAND;PROPERTIES")
  lumabreeze_tests_can_run(can_run ${arg_NEEDS})
  if(NOT can_run)
    set_property(GLOBAL APPEND PROPERTY lumabreeze_unregistered_tests
                 "${arg_NAME}: needs ${can_run_UNMET}")
    return()
  endif()
  add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND})
  set(labels ${arg_NEEDS} ${arg_LABELS})
  # Where a failed run keeps its logs until the next run (tests/work_folder.sh).
  set_tests_properties(${arg_NAME} PROPERTIES LABELS "${labels}"
    ENVIRONMENT "LUMABREEZE_TEST_LOGS=${CMAKE_BINARY_DIR}/test-logs/${arg_NAME}" ${arg_PROPERTIES})
endfunction()

function(lumabreeze_report_unregistered_tests)
  get_property(tests GLOBAL PROPERTY lumabreeze_unregistered_tests)
  foreach(test IN LISTS tests)
    message(STATUS "Test not registered: ${test}")
  endforeach()
endfunction()
