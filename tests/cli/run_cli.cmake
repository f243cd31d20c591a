# Runs the CLI with ARGS (a ;-list), checks its exit status and that its
# output (stdout, or stderr for failures) matches EXPECT.
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
execute_process(COMMAND ${emulator} ${CLI} ${ARGS}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc STREQUAL EXPECT_RC)
  message(FATAL_ERROR "exit status ${rc}, expected ${EXPECT_RC}\nstdout: ${out}\nstderr: ${err}")
endif()
if(EXPECT_RC STREQUAL "0" AND NOT ARGS STREQUAL "--help")
  set(text "${out}")
else()
  set(text "${out}${err}")
endif()
if(NOT text MATCHES "${EXPECT}")
  message(FATAL_ERROR "output does not match '${EXPECT}':\n${text}")
endif()
