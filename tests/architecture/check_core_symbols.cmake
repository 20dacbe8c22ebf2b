# SPDX-License-Identifier: GPL-2.0-or-later
# The show's core may reach nothing but the machine: every symbol its library needs from
# outside must be the machine's (platform::), its own, or a compiler helper. No heap, no
# C library, no operating system.
execute_process(COMMAND ${NM} --undefined-only --demangle ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
set(allowed "^(platform::|quorbel::|memcpy$|memset$|memmove$|__stack_chk_fail$|__asan|__ubsan|__sanitizer|_Unwind_Resume$|__gxx_personality_v0$|_GLOBAL_OFFSET_TABLE_$|__dso_handle$)")
set(foreign "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^ *U +" "" symbol "${line}")
  if(symbol STREQUAL "" OR line MATCHES ":$")
    continue()
  endif()
  if(NOT symbol MATCHES "${allowed}")
    list(APPEND foreign "${symbol}")
  endif()
endforeach()
if(foreign)
  list(REMOVE_DUPLICATES foreign)
  string(REPLACE ";" "\n  " listed "${foreign}")
  message(FATAL_ERROR "the core calls outside the machine:\n  ${listed}")
endif()
message(STATUS "the core calls only the machine")
