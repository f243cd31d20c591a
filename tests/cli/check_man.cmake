# SPDX-License-Identifier: MIT
# cmake -DGROFF=groff -DMAN_DIR=man -DHELP_COMMAND=<emulator;besself;--help>
#       -P check_man.cmake
# The manual pages format without a groff warning, and besself(1) documents
# every long option that --help lists.
file(GLOB pages ${MAN_DIR}/*.[0-9])
foreach(page ${pages})
  file(READ ${page} text)
  if(text MATCHES "^\\.so ")
    continue()
  endif()
  execute_process(COMMAND ${GROFF} -man -ww -z ${page} RESULT_VARIABLE rc ERROR_VARIABLE warnings)
  if(NOT rc EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "${page}: groff -man -ww reports:\n${warnings}")
  endif()
endforeach()

execute_process(COMMAND ${HELP_COMMAND} OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${HELP_COMMAND} failed")
endif()
file(READ ${MAN_DIR}/besself.1 manual)
string(REGEX MATCHALL "--[a-z]+" options "${help}")
list(REMOVE_DUPLICATES options)
foreach(option ${options})
  string(REPLACE "-" "\\\\-" roff "${option}")
  if(NOT manual MATCHES "${roff}")
    message(FATAL_ERROR "besself(1) does not document ${option}")
  endif()
endforeach()
message(STATUS "manual pages format cleanly; besself(1) documents ${options}")
