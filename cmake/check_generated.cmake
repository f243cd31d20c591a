# SPDX-License-Identifier: MIT
cmake_minimum_required(VERSION 3.25)
# cmake -DCOMMAND=<generator|args...> -DOUTPUT=<fresh file> -DCOMMITTED=<file> -P check_generated.cmake
# Regenerates a committed file and fails, with the differences, when the
# fresh one differs.  In COMMAND, <OUTPUT> stands for the fresh file (for
# generators that write to a path); otherwise the generator's standard
# output is the fresh file.
# The command's words are separated by | (a ; would split the -D argument).
string(FIND "${COMMAND}" "<OUTPUT>" to_path)
string(REPLACE "<OUTPUT>" "${OUTPUT}" command "${COMMAND}")
string(REPLACE "|" ";" command "${command}")
if(to_path EQUAL -1)
  execute_process(COMMAND ${command} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE rc)
else()
  execute_process(COMMAND ${command} RESULT_VARIABLE rc)
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "generator failed (${rc}): ${command}")
endif()
execute_process(COMMAND diff -u ${COMMITTED} ${OUTPUT} RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "${COMMITTED} differs from its generator's output ${OUTPUT}")
endif()
