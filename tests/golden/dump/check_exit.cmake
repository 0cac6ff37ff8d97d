# Runs quill-obj with ARGS and checks its exit status (STATUS) and that its standard error
# contains the text MESSAGE. Variables: TOOL, EMULATOR (may be empty), ARGS (a list), STATUS,
# MESSAGE.
execute_process(
  COMMAND ${EMULATOR} ${TOOL} ${ARGS}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE console
  ERROR_VARIABLE errors)
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "quill-obj ${ARGS}: exit status ${status}, expected ${STATUS}\n${errors}")
endif()
string(FIND "${errors}" "${MESSAGE}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "quill-obj ${ARGS}: standard error lacks \"${MESSAGE}\":\n${errors}")
endif()
