# SPDX-License-Identifier: MIT
# Helpers for the readelf checks: set READELF and ELF (the file) first.
set(problems)

# readelf(<out> <options>...): the output of readelf -W <options> on ELF.
function(readelf out)
  execute_process(COMMAND ${READELF} -W ${ARGN} ${ELF}
    OUTPUT_VARIABLE text ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${READELF} ${ARGN} ${ELF} failed: ${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# expect(<text> <regex> <problem>): records the problem unless text matches.
function(expect text regex problem)
  if(NOT text MATCHES "${regex}")
    set(problems ${problems} "${problem}" PARENT_SCOPE)
  endif()
endfunction()

# report_problems(<summary>): fails listing the problems, or prints summary.
function(report_problems summary)
  if(problems)
    string(REPLACE ";" "\n  " list "${problems}")
    message(FATAL_ERROR "${ELF}:\n  ${list}")
  endif()
  message(STATUS "${ELF}: ${summary}")
endfunction()
