# SPDX-License-Identifier: GPL-2.0-or-later
# Turns cp437.tsv (byte, U+code point, glyph) into a C++ initialiser of 256 code points,
# one per byte in order. Run at build time: cmake -DINPUT=cp437.tsv -DOUTPUT=table.inc -P this
# Only the first two columns are read: the glyph column holds ';', '[' and ']', which a
# CMake list would take apart.
file(READ "${INPUT}" content)
string(REGEX MATCHALL "\n[0-9A-F][0-9A-F]\tU\\+[0-9A-F]+" entries "${content}")
set(body "")
set(expected 0)
foreach(entry IN LISTS entries)
  string(REGEX MATCH "([0-9A-F][0-9A-F])\tU\\+([0-9A-F]+)" parsed "${entry}")
  math(EXPR byte "0x${CMAKE_MATCH_1}")
  if(NOT byte EQUAL expected)
    message(FATAL_ERROR "cp437 table: byte ${CMAKE_MATCH_1} out of order")
  endif()
  string(APPEND body "    0x${CMAKE_MATCH_2},  // ${CMAKE_MATCH_1}\n")
  math(EXPR expected "${expected} + 1")
endforeach()
if(NOT expected EQUAL 256)
  message(FATAL_ERROR "cp437 table: ${expected} entries instead of 256")
endif()
file(WRITE "${OUTPUT}.tmp" "// Generated from charsets/cp437.tsv by generate_cp437_table.cmake; do not edit.\n${body}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
