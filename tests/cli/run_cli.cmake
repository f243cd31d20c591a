# SPDX-License-Identifier: MIT
# Runs the CLI with ARGS (a ;-list) and checks its exit status and output.
#   status 0: standard output matches EXPECT, standard error is empty;
#   otherwise: standard error matches EXPECT, standard output matches OUT
#   (empty when OUT is not given).
# STDIN: text for standard input, or STDIN_FILE: a file; STDOUT: a file to
# send standard output to (then it is not checked).  In ARGS and STDIN, <NL>, <TAB>, <CR> and <ESC>
# stand for the control characters.
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
string(ASCII 10 nl)
string(ASCII 9 tab)
string(ASCII 13 cr)
string(ASCII 27 esc)
foreach(var ARGS STDIN)
  if(NOT DEFINED ${var})
    continue()
  endif()
  string(REPLACE "<NL>" "${nl}" ${var} "${${var}}")
  string(REPLACE "<TAB>" "${tab}" ${var} "${${var}}")
  string(REPLACE "<CR>" "${cr}" ${var} "${${var}}")
  string(REPLACE "<ESC>" "${esc}" ${var} "${${var}}")
endforeach()

set(redirect)
set(shell)
if(DEFINED STDIN)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${NAME}.in "${STDIN}")
  list(APPEND redirect INPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/${NAME}.in)
elseif(STDIN_FILE)
  # Through the shell: execute_process gives empty input for a file it
  # cannot open, such as a directory.
  set(shell sh -c "exec \"\$@\" < \"${STDIN_FILE}\"" sh)
endif()
if(STDOUT)
  list(APPEND redirect OUTPUT_FILE ${STDOUT})
endif()
execute_process(COMMAND ${shell} ${emulator} ${CLI} ${ARGS} ${redirect}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(report "stdout: ${out}\nstderr: ${err}")
if(NOT rc STREQUAL EXPECT_RC)
  message(FATAL_ERROR "exit status ${rc}, expected ${EXPECT_RC}\n${report}")
endif()
if(EXPECT_RC STREQUAL "0")
  set(checks out EXPECT)
  if(NOT err STREQUAL "")
    message(FATAL_ERROR "unexpected standard error\n${report}")
  endif()
else()
  set(checks err EXPECT)
  if(DEFINED OUT)
    list(APPEND checks out OUT)
  elseif(NOT out STREQUAL "")
    message(FATAL_ERROR "unexpected standard output\n${report}")
  endif()
endif()
while(checks)
  list(POP_FRONT checks stream regex)
  if(NOT "${${stream}}" MATCHES "${${regex}}")
    message(FATAL_ERROR "${stream} does not match '${${regex}}':\n${report}")
  endif()
endwhile()
