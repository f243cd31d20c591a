# SPDX-License-Identifier: MIT
# cmake -DSOURCE_DIR=... -DCONSUMER_DIR=... -DWORK_DIR=... -DGENERATOR=...
#       -DCC=... -DCXX=... -P configure_and_build.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/empty)

include(${CMAKE_CURRENT_LIST_DIR}/../run_command.cmake)

# build(dir source expected-status-lines... ): configures (with the extra
# cache arguments in ARGS), checks the options as resolved, builds.
function(build dir source)
  cmake_parse_arguments(B "" "" "ARGS;EXPECT" ${ARGN})
  run(${CMAKE_COMMAND} -S ${source} -B ${dir} -G ${GENERATOR} -DCMAKE_C_COMPILER=${CC}
      -DCMAKE_CXX_COMPILER=${CXX} ${B_ARGS})
  foreach(line ${B_EXPECT})
    string(FIND "${last_output}" "-- ${line}\n" at)
    if(at LESS 0)
      message(FATAL_ERROR "configuring ${dir}: no \"${line}\" in\n${last_output}")
    endif()
  endforeach()
  run(${CMAKE_COMMAND} --build ${dir} -j 2)
  file(GLOB_RECURSE test_files ${dir}/CTestTestfile.cmake ${dir}/gen_table ${dir}/besself_sweep)
  if(test_files)
    message(FATAL_ERROR "${dir} has tests or oracle tools: ${test_files}")
  endif()
endfunction()

# On its own, with no GoogleTest, MPFR, Arb or FLINT to be found: every
# search is confined to an empty directory.
build(${WORK_DIR}/bare ${SOURCE_DIR}
  ARGS -DCMAKE_FIND_ROOT_PATH=${WORK_DIR}/empty -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY
       -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY
  EXPECT "BESSELF_TESTS: OFF (AUTO)" "BESSELF_ORACLE_TESTS: OFF (AUTO)")
run(${WORK_DIR}/bare/besself j 0 0)
if(NOT last_output MATCHES "jnf\\(0, 0\\) = 1")
  message(FATAL_ERROR "bare build's besself printed: ${last_output}")
endif()

# Asked for, a missing dependency stops the configure with a message.
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/asked -G ${GENERATOR}
                -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX} -DBESSELF_TESTS=ON
                -DCMAKE_FIND_ROOT_PATH=${WORK_DIR}/empty -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY
                -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "BESSELF_TESTS=ON needs GoogleTest")
  message(FATAL_ERROR "BESSELF_TESTS=ON without GoogleTest configured (${rc}):\n${err}")
endif()

# A subproject, with every dependency installed: still no tests or tools.
build(${WORK_DIR}/outer ${CONSUMER_DIR}
  ARGS -DBESSELF_SOURCE_DIR=${SOURCE_DIR}
  EXPECT "BESSELF_TESTS: OFF (AUTO)" "BESSELF_ORACLE_TESTS: OFF (AUTO)")
run(${WORK_DIR}/outer/outer 3 -1)
if(NOT last_output MATCHES "\nbesself\n$")
  message(FATAL_ERROR "subproject consumer printed: ${last_output}")
endif()
