# Runs quill-obj INPUT OPTIONS --dump=OUTPUT and compares OUTPUT with REFERENCE; with the
# environment variable QUILL_UPDATE_GOLDEN set to anything but "" or "0" (the switch of every
# golden file, tests/support/golden.h), copies OUTPUT over REFERENCE instead.
# Variables: TOOL, EMULATOR (may be empty), INPUT, OPTIONS (a list), REFERENCE, OUTPUT.
file(REMOVE ${OUTPUT})
execute_process(
  COMMAND ${EMULATOR} ${TOOL} ${INPUT} ${OPTIONS} --dump=${OUTPUT}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE console
  ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT EXISTS ${OUTPUT})
  message(FATAL_ERROR "quill-obj failed (${status}):\n${errors}\n${console}")
endif()

if(DEFINED ENV{QUILL_UPDATE_GOLDEN} AND NOT "$ENV{QUILL_UPDATE_GOLDEN}" STREQUAL ""
   AND NOT "$ENV{QUILL_UPDATE_GOLDEN}" STREQUAL "0")
  file(COPY_FILE ${OUTPUT} ${REFERENCE})
  message(STATUS "rewrote ${REFERENCE}")
  return()
endif()

if(NOT EXISTS ${REFERENCE})
  message(FATAL_ERROR "no reference ${REFERENCE}; run with QUILL_UPDATE_GOLDEN=1 to make it")
endif()
file(READ ${OUTPUT} actual)
file(READ ${REFERENCE} expected)
if(NOT actual STREQUAL expected)
  find_program(diff_program diff)
  set(difference "")
  if(diff_program)
    execute_process(COMMAND ${diff_program} -u ${REFERENCE} ${OUTPUT} OUTPUT_VARIABLE difference)
  endif()
  message(FATAL_ERROR "the dump differs from ${REFERENCE}:\n${difference}\n"
                      "library console:\n${console}")
endif()
