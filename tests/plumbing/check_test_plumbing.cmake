# SPDX-License-Identifier: GPL-2.0-or-later
# Configures the project of two_tests/ in WORK_DIR and checks that it hides no test:
#   CASE=stand-in: the unbuilt program's stand-in test carries the program's labels and
#                  fails under each of them, beside the built program's passing tests;
#   CASE=ci:       the group that lacks a program is a note, and with CI=true an error,
#                  either way naming the program.
# -DSOURCE_DIR=<the project's source> -DWORK_DIR=<scratch directory> -DCXX=<compiler> -DCASE=<case>
set(fixture ${SOURCE_DIR}/tests/plumbing/two_tests)
file(REMOVE_RECURSE ${WORK_DIR})

function(configure_fixture directory ci)
  set(ENV{CI} ${ci})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${fixture} -B ${directory} -G Ninja -DCMAKE_CXX_COMPILER=${CXX}
                          -DQUORBEL_SOURCE_DIR=${SOURCE_DIR}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(status ${status} PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
endfunction()

# expect(<what> <condition>...): fails with <what> unless if(<condition>) holds.
function(expect what)
  if(NOT (${ARGN}))
    message(FATAL_ERROR "expected ${what}")
  endif()
endfunction()

if(CASE STREQUAL "stand-in")
  configure_fixture(${WORK_DIR} "")
  expect("the fixture to configure:\n${output}" status EQUAL 0)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  expect("the fixture to build:\n${output}" status EQUAL 0)
  foreach(label alpha beta)
    execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${WORK_DIR} -L ${label}
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    message("ctest -L ${label}:\n${output}")
    string(REGEX MATCHALL "Two\\.[A-Za-z]+ [.]+ +Passed" passed "${output}")
    list(LENGTH passed passed)
    expect("both built tests to pass under ${label}" passed EQUAL 2)
    expect("the stand-in to fail under ${label}" output MATCHES "unbuilt_tests_NOT_BUILT [.]+\\*\\*\\*Not Run")
    expect("three tests under ${label}" output MATCHES "1 tests failed out of 3")
    expect("ctest -L ${label} to fail" NOT status EQUAL 0)
  endforeach()
elseif(CASE STREQUAL "ci")
  configure_fixture(${WORK_DIR}/plain "")
  expect("a note without CI:\n${output}" status EQUAL 0)
  expect("a note that names the missing program:\n${output}"
         output MATCHES "-- Lacking tests: left out for want of quorbel-lacking-program \\(scripts/setup-debian nothing\\)")
  configure_fixture(${WORK_DIR}/ci true)
  expect("CI=true to fail the configuration:\n${output}" NOT status EQUAL 0)
  expect("the error to name the missing program:\n${output}"
         output MATCHES "CMake Error at [^\n]*requirements.cmake.*Lacking tests: left out for want of quorbel-lacking-program")
else()
  message(FATAL_ERROR "no case '${CASE}'")
endif()
