# SPDX-License-Identifier: MIT
# Installed layout: headers, both libraries, a CMake package and besself.pc.
include(CMakePackageConfigHelpers)

install(TARGETS besself besself_static EXPORT besselfTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The installed program finds the installed library relative to itself,
# wherever the prefix is (no LD_LIBRARY_PATH, no ldconfig).
file(RELATIVE_PATH BESSELF_BIN_TO_LIB /root/${CMAKE_INSTALL_BINDIR} /root/${CMAKE_INSTALL_LIBDIR})
set_target_properties(besself_cli PROPERTIES INSTALL_RPATH "$ORIGIN/${BESSELF_BIN_TO_LIB}")
install(TARGETS besself_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES include/besself.h include/besself_mode.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES man/besself.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES man/jnf.3 man/ynf.3 man/besself_jnf.3 man/besself_ynf.3 DESTINATION ${CMAKE_INSTALL_MANDIR}/man3)
install(EXPORT besselfTargets NAMESPACE besself:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/besself)

file(WRITE ${PROJECT_BINARY_DIR}/besselfConfig.cmake.in
  "@PACKAGE_INIT@\ninclude(\"\${CMAKE_CURRENT_LIST_DIR}/besselfTargets.cmake\")\ncheck_required_components(besself)\n")
configure_package_config_file(${PROJECT_BINARY_DIR}/besselfConfig.cmake.in
  ${PROJECT_BINARY_DIR}/besselfConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/besself)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/besselfConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/besselfConfig.cmake ${PROJECT_BINARY_DIR}/besselfConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/besself)

# The .pc file finds the prefix relative to itself, so the installed tree
# stays usable wherever it is installed or moved (cmake --install --prefix).
file(RELATIVE_PATH BESSELF_PC_TO_PREFIX /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
configure_file(${PROJECT_SOURCE_DIR}/cmake/besself.pc.in ${PROJECT_BINARY_DIR}/besself.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/besself.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
