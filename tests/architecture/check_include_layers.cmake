# SPDX-License-Identifier: GPL-2.0-or-later
# Includes point down a layer or sideways, never up (docs/architecture.md): every
# `#include "..."` under SOURCE_DIR's layers must name a header its folder may use.
#   cmake -DSOURCE_DIR=DIR -P check_include_layers.cmake
# Tests, benchmarks and fuzz targets stand above every layer and may include anything.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=DIR -P check_include_layers.cmake")
endif()

# What the machine offers the core: its interface and the text screen's facts.
set(machine_interface platform/pc.h platform/text_mode.h)
# What a front end takes from the core: the entry and the name of the file it reads.
set(core_entry core/show/program.h core/viewer/text_viewer.h)
# The front ends' shared libraries; every other front-end folder is one program's own.
set(shared_frontends frontends/common/ frontends/headless/ frontends/raster/)

# Folder of the including file, and what it may include; the first folder that holds the
# file decides. A name ending in / allows the whole folder.
set(charsets_folder charsets/)
set(charsets_allows charsets/)
set(asset_compilers_folder assets/compilers/)
set(asset_compilers_allows assets/compilers/ charsets/ platform/text_mode.h)
set(emulated_machine_folder platform/emulated/)
set(emulated_machine_allows platform/emulated/ ${machine_interface})
set(dos_machine_folder platform/dos/)
set(dos_machine_allows platform/dos/ ${machine_interface})
set(machine_folder platform/)
set(machine_allows ${machine_interface})
set(core_folder core/)
set(core_allows core/ ${machine_interface})
set(dos_entry_folder frontends/dos/)
set(dos_entry_allows frontends/dos/ ${core_entry} platform/dos/ ${machine_interface})
set(frontends_folder frontends/)
set(frontends_allows ${core_entry} platform/emulated/ ${machine_interface} charsets/ ${shared_frontends})
# Checked in this order: a folder before the folder that holds it.
set(layer_order charsets asset_compilers emulated_machine dos_machine machine core dos_entry frontends)

function(allowed_include includer header result)
  set(${result} FALSE PARENT_SCOPE)
  # A header without a folder is the includer's own, or one generated beside it.
  if(NOT header MATCHES "/")
    set(${result} TRUE PARENT_SCOPE)
    return()
  endif()
  # A path that climbs out of its folder says nothing of where it lands.
  if(header MATCHES "(^|/)\\.\\.(/|$)")
    return()
  endif()
  foreach(layer IN LISTS layer_order)
    string(FIND "${includer}" "${${layer}_folder}" at)
    if(NOT at EQUAL 0)
      continue()
    endif()
    set(allows ${${layer}_allows})
    # A front end's own folder, as frontends/window/ for frontends/window/main.cpp.
    if(layer STREQUAL "frontends" AND includer MATCHES "^(frontends/[^/]+/)")
      list(APPEND allows "${CMAKE_MATCH_1}")
    endif()
    foreach(allowed IN LISTS allows)
      if(allowed MATCHES "/$")
        string(FIND "${header}" "${allowed}" start)
        if(start EQUAL 0)
          set(${result} TRUE PARENT_SCOPE)
          return()
        endif()
      elseif(header STREQUAL allowed)
        set(${result} TRUE PARENT_SCOPE)
        return()
      endif()
    endforeach()
    return()
  endforeach()
  # A file outside every layer (a test, a benchmark, a fuzz target) may include anything.
  set(${result} TRUE PARENT_SCOPE)
endfunction()

set(upward "")
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/charsets/* ${SOURCE_DIR}/assets/*
     ${SOURCE_DIR}/platform/* ${SOURCE_DIR}/core/* ${SOURCE_DIR}/frontends/*)
foreach(source IN LISTS sources)
  if(NOT source MATCHES "\\.(h|cpp|inc)$")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    allowed_include("${source}" "${header}" allowed)
    if(NOT allowed)
      list(APPEND upward "${source} includes ${header}")
    endif()
  endforeach()
endforeach()

if(upward)
  string(REPLACE ";" "\n  " listed "${upward}")
  message(FATAL_ERROR "includes that point up a layer or into another front end:\n  ${listed}")
endif()
message(STATUS "every include points down a layer or sideways")
