# SPDX-License-Identifier: GPL-2.0-or-later
# A program or man page whose packages are missing is left out with a note, so that the rest
# builds anywhere. A distribution's build (debian/rules) wants all of them or an error; so
# does CI (CI=true in the environment) wherever tests are built: a program or a group of
# tests left out takes its tests with it, and the run would pass without them.
option(QUORBEL_REQUIRE_ALL "Fail the configuration when a program or man page cannot be built" OFF)
string(TOLOWER "$ENV{CI}" quorbel_ci)
if(quorbel_ci STREQUAL "true" OR quorbel_ci STREQUAL "1")
  set(QUORBEL_IN_CI ON)
endif()

# quorbel_not_built(<reason> [UNTESTED]): UNTESTED for what no test needs (a man page), which
# CI leaves out with its note too.
function(quorbel_not_built reason)
  cmake_parse_arguments(PARSE_ARGV 1 arg "UNTESTED" "" "")
  if(QUORBEL_REQUIRE_ALL OR (QUORBEL_IN_CI AND QUORBEL_BUILD_TESTS AND NOT arg_UNTESTED))
    message(FATAL_ERROR "${reason}")
  endif()
  message(STATUS "${reason}")
endfunction()

# quorbel_require_tools(<var> <what> <setup groups> [PROGRAMS <name>...] [PACKAGES <name>...] [TARGETS <name>...])
#
# Sets <var> when <what>, a group of tests, has all it needs: each program on the PATH (its
# path cached as QUORBEL_<NAME>), each CMake package and each target of this build. Else
# names what is missing and the groups of scripts/setup-debian that bring it, as
# quorbel_not_built does: a note, or in CI the configuration's error.
function(quorbel_require_tools var what groups)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "" "PROGRAMS;PACKAGES;TARGETS")
  set(missing)
  foreach(program IN LISTS arg_PROGRAMS)
    string(TOUPPER "QUORBEL_${program}" path)
    string(MAKE_C_IDENTIFIER "${path}" path)
    find_program(${path} ${program})
    if(NOT ${path})
      list(APPEND missing ${program})
    endif()
  endforeach()
  foreach(package IN LISTS arg_PACKAGES)
    find_package(${package})
    if(NOT ${package}_FOUND)
      list(APPEND missing ${package})
    endif()
  endforeach()
  foreach(target IN LISTS arg_TARGETS)
    if(NOT TARGET ${target})
      list(APPEND missing ${target})
    endif()
  endforeach()
  set(${var} ON PARENT_SCOPE)
  if(missing)
    set(${var} OFF PARENT_SCOPE)
    list(JOIN missing ", " missing)
    quorbel_not_built("${what}: left out for want of ${missing} (scripts/setup-debian ${groups})")
  endif()
endfunction()
