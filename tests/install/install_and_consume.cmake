# SPDX-License-Identifier: MIT
# The installed tree works for a consumer, through CMake and through
# pkg-config, and the installed program runs (tests/install/CMakeLists.txt).
set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

include(${CMAKE_CURRENT_LIST_DIR}/../run_command.cmake)

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(f include/besself.h include/besself_mode.h lib/libbesself.a lib/pkgconfig/besself.pc
          lib/cmake/besself/besselfConfig.cmake bin/besself
          share/man/man1/besself.1 share/man/man3/jnf.3 share/man/man3/ynf.3
          share/man/man3/besself_jnf.3)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
if(EXISTS ${prefix}/include/besself_internal.h)
  message(FATAL_ERROR "the internal header must not be installed")
endif()

# CMake package, shared and static targets.
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/consumer -B ${WORK_DIR}/cmake-build -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-build)
foreach(exe consumer_shared consumer_static)
  run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${prefix}/lib ${WORK_DIR}/cmake-build/${exe})
  if(NOT last_output MATCHES "jnf\\(0, 0\\) = 1 ynf\\(0, 0\\) svid = -3.40282347e\\+38")
    message(FATAL_ERROR "${exe} printed: ${last_output}")
  endif()
endforeach()

# pkg-config.
find_program(PKG_CONFIG pkg-config REQUIRED)
function(pkg_flags var)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${prefix}/lib/pkgconfig
                  ${PKG_CONFIG} ${ARGN} besself
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pkg-config ${ARGN} does not know besself")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(${var} ${flags} PARENT_SCOPE)
endfunction()
pkg_flags(flags --cflags --libs)
pkg_flags(static_flags --static --cflags --libs)
if(NOT static_flags MATCHES "-lbesself;.*-lm")
  message(FATAL_ERROR "pkg-config --static gives no -lm after -lbesself: ${static_flags}")
endif()
run(${CXX} -std=c++20 ${SOURCE_DIR}/consumer/consumer.cpp ${flags} -o ${WORK_DIR}/consumer_pc)
run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${prefix}/lib ${WORK_DIR}/consumer_pc)
if(NOT last_output MATCHES "jnf\\(0, 0\\) = 1 ynf\\(0, 0\\) svid = -3.40282347e\\+38")
  message(FATAL_ERROR "pkg-config consumer printed: ${last_output}")
endif()

# Every link line binds jnf and ynf to ours (consumer/bind_app.c says how it
# tells).  bind(name [STATIC] compiler flags...): links, checks that the
# linker took besself_jnf from our library (--trace-symbol), runs.
set(app ${SOURCE_DIR}/consumer/bind_app.c)
function(bind name)
  set(exe ${WORK_DIR}/bind_${name})
  run(${ARGN} -Wl,--trace-symbol=besself_jnf -o ${exe})
  if(NOT "${last_output}${last_error}" MATCHES "libbesself\\.(so|a\\(w_jnf[^)]*\\)): definition of besself_jnf")
    message(FATAL_ERROR "bind_${name}: the linker took besself_jnf from elsewhere:\n${last_output}${last_error}")
  endif()
  run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${prefix}/lib ${exe} 3 -1)
  if(NOT last_output MATCHES "\nbesself\n$")
    message(FATAL_ERROR "bind_${name} (${ARGN}) printed: ${last_output}")
  endif()
endfunction()
set(C_AS ${CC})
set(CXX_AS ${CXX} -x c++)
foreach(lang C CXX)
  foreach(opt -O0 -O2)
    # The platform's libm before and after ours.
    bind(${lang}${opt}_lm_first ${${lang}_AS} ${opt} -DBESSELF_CHECK_OBJECT ${app} -lm ${flags})
    bind(${lang}${opt}_lm_last ${${lang}_AS} ${opt} -DBESSELF_CHECK_OBJECT ${app} ${flags} -lm)
  endforeach()
  # Fully static, with the flags pkg-config gives for it alone.
  bind(${lang}_static ${${lang}_AS} -O2 -static ${app} ${static_flags})
endforeach()
# The plain names, as a program gets them that does not use our mapping:
# ours when -lbesself comes first and the compiler does not fold the calls.
foreach(nofold -fno-builtin -frounding-math)
  bind(plain_names${nofold} ${CC} -O2 ${nofold} -DBESSELF_NO_RENAME -DBESSELF_CHECK_OBJECT ${app} ${flags} -lm)
endforeach()

# A C-only CMake project with the static library (and the shared one).
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/consumer_c -B ${WORK_DIR}/cmake-c -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_C_COMPILER=${CC} -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-c)
foreach(exe bind_static bind_shared)
  run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${prefix}/lib ${WORK_DIR}/cmake-c/${exe} 3 -1)
  if(NOT last_output MATCHES "\nbesself\n$")
    message(FATAL_ERROR "C project's ${exe} printed: ${last_output}")
  endif()
endforeach()

# The installed program starts without LD_LIBRARY_PATH and loads the
# library of its own prefix, also once the prefix has moved.
function(check_program p)
  run(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${p}/bin/besself j 0 0)
  if(NOT last_output MATCHES "jnf\\(0, 0\\) = 1")
    message(FATAL_ERROR "${p}/bin/besself printed: ${last_output}")
  endif()
  run(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH LD_TRACE_LOADED_OBJECTS=1 ${p}/bin/besself)
  if(NOT last_output MATCHES "libbesself\\.so\\.1 => ${p}/")
    message(FATAL_ERROR "${p}/bin/besself loads another libbesself:\n${last_output}")
  endif()
endfunction()
check_program(${prefix})
file(RENAME ${prefix} ${WORK_DIR}/moved)
check_program(${WORK_DIR}/moved)
