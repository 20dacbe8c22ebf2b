# SPDX-License-Identifier: GPL-2.0-or-later
include(GoogleTest)

# quorbel_discover_tests(<target> LABELS <label>... [PROPERTIES <name> <value>...] [<gtest_discover_tests option>...])
#
# gtest_discover_tests with a list of labels on every test of <target>, and the same labels
# on the stand-in test that ctest adds when <target> was not built (<target>_NOT_BUILT,
# which fails): without them a label filter such as `ctest -L e2e` would drop the stand-in,
# and a run would pass with the program's tests missing. A list does not survive
# gtest_discover_tests' PROPERTIES, so the labels are set by a file that ctest reads after
# the discovered tests.
function(quorbel_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LABELS;PROPERTIES")
  if(NOT arg_LABELS)
    message(FATAL_ERROR "quorbel_discover_tests(${target}) needs LABELS")
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ${arg_PROPERTIES} ${arg_UNPARSED_ARGUMENTS})
  set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
  file(WRITE ${labels_file}
       "foreach(test IN LISTS ${target}_TESTS ITEMS ${target}_NOT_BUILT)\n"
       "  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${arg_LABELS}\")\n"
       "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
endfunction()
