# Installation: the shared library, the driver, the public headers (with the host stand-in's,
# which they include) in <prefix>/include/kiges, a CMake package (find_package(kiges) gives
# the target kiges::kiges) and a pkg-config file, kiges.pc.
include(CMakePackageConfigHelpers)

set(KIGES_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/kiges)

install(TARGETS kiges EXPORT kigesTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

# The installed driver finds the library beside it, wherever the prefix is.
file(RELATIVE_PATH KIGES_BIN_TO_LIB ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(kiges_driver PROPERTIES INSTALL_RPATH "$ORIGIN/${KIGES_BIN_TO_LIB}")
install(TARGETS kiges_driver RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Every header of include/ and host/include/ is public, except the test-only abort hook.
install(DIRECTORY include/ host/include/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kiges
  FILES_MATCHING PATTERN "*.h"
  PATTERN "iges_abort_testing.h" EXCLUDE)

install(EXPORT kigesTargets NAMESPACE kiges:: DESTINATION ${KIGES_CMAKE_DIR})
configure_package_config_file(cmake/kigesConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/kigesConfig.cmake
  INSTALL_DESTINATION ${KIGES_CMAKE_DIR})
# 0.x releases are compatible only within one minor version, as the SONAME says.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/kigesConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kigesConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/kigesConfigVersion.cmake
  DESTINATION ${KIGES_CMAKE_DIR})

# kiges.pc names its folders relative to its own, so that an installed tree can be moved (or
# installed with cmake --install --prefix) and still be found.
set(KIGES_PC_DIR ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH KIGES_PC_PREFIX ${KIGES_PC_DIR} ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" KIGES_PC_PREFIX "${KIGES_PC_PREFIX}")
file(RELATIVE_PATH KIGES_PC_INCLUDEDIR ${KIGES_PC_DIR} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(cmake/kiges.pc.in ${CMAKE_CURRENT_BINARY_DIR}/kiges.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kiges.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
