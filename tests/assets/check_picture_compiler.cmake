# SPDX-License-Identifier: GPL-2.0-or-later
# Runs the picture compiler on a broken asset: it must fail and name the file and line.
execute_process(
  COMMAND ${COMPILER} ${OUTPUT} Broken=${ASSET}
  RESULT_VARIABLE result
  ERROR_VARIABLE errors)
if(result EQUAL 0)
  message(FATAL_ERROR "the picture compiler accepted ${ASSET}")
endif()
if(NOT errors MATCHES "broken\\.pic:8: column 3: U\\+00E9")
  message(FATAL_ERROR "expected broken.pic:8: column 3: U+00E9 ..., got: ${errors}")
endif()
if(EXISTS ${OUTPUT})
  message(FATAL_ERROR "the picture compiler wrote ${OUTPUT} from a broken asset")
endif()
