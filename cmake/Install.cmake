# What `cmake --install` puts into a prefix, and the files that let other
# projects find it there: the shared library with its SONAME links, the public
# headers, the host program, the man pages, the licence, a CMake package
# (textfilecheck::textfilecheck) and a pkg-config file. The object and static
# libraries exist only for the tests and are neither installed nor exported.
include(CMakePackageConfigHelpers)

set(TEXTFILECHECK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/textfilecheck)
set(TEXTFILECHECK_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The host program finds the library next to it in any prefix (a TGZ unpacked
# anywhere, a temporary test prefix) without LD_LIBRARY_PATH.
if(NOT APPLE AND NOT WIN32)
    file(RELATIVE_PATH textfilecheck_bin_to_lib
        ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
    set_target_properties(textfilecheck_cli PROPERTIES
        INSTALL_RPATH "$ORIGIN/${textfilecheck_bin_to_lib}")
endif()

install(TARGETS textfilecheck EXPORT textfilecheckTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS textfilecheck_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES
        ${PROJECT_SOURCE_DIR}/include/textfilecheck/textfilecheck.h
        ${PROJECT_BINARY_DIR}/include/textfilecheck/textfilecheck_version.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/textfilecheck)

# The man pages carry the project's version.
configure_file(${PROJECT_SOURCE_DIR}/man/textfilecheck.1 ${PROJECT_BINARY_DIR}/man/textfilecheck.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/man/TextFileCheck.3 ${PROJECT_BINARY_DIR}/man/TextFileCheck.3 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/man/textfilecheck.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/man/TextFileCheck.3 DESTINATION ${CMAKE_INSTALL_MANDIR}/man3)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

# CMake package: find_package(textfilecheck CONFIG) in the installed prefix.
install(EXPORT textfilecheckTargets
    NAMESPACE textfilecheck::
    FILE textfilecheckTargets.cmake
    DESTINATION ${TEXTFILECHECK_CMAKE_DIR})
configure_package_config_file(
    ${PROJECT_SOURCE_DIR}/cmake/textfilecheckConfig.cmake.in
    ${PROJECT_BINARY_DIR}/textfilecheckConfig.cmake
    INSTALL_DESTINATION ${TEXTFILECHECK_CMAKE_DIR})
# Same major version means the same SONAME and the same one function.
write_basic_package_version_file(
    ${PROJECT_BINARY_DIR}/textfilecheckConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)
install(FILES
        ${PROJECT_BINARY_DIR}/textfilecheckConfig.cmake
        ${PROJECT_BINARY_DIR}/textfilecheckConfigVersion.cmake
    DESTINATION ${TEXTFILECHECK_CMAKE_DIR})

# The build tree as a package too: textfilecheck_DIR=<build folder> uses the
# freshly built library without installing it. The config file above only
# includes the targets file next to it, so it serves both places.
export(EXPORT textfilecheckTargets
    NAMESPACE textfilecheck::
    FILE ${PROJECT_BINARY_DIR}/textfilecheckTargets.cmake)

# pkg-config: the prefix is found from the .pc file's own place, so the file
# is right wherever the tree is installed or unpacked.
file(RELATIVE_PATH textfilecheck_pc_to_prefix
    ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" textfilecheck_pc_to_prefix "${textfilecheck_pc_to_prefix}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/textfilecheck.pc.in
    ${PROJECT_BINARY_DIR}/textfilecheck.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/textfilecheck.pc DESTINATION ${TEXTFILECHECK_PKGCONFIG_DIR})

include(${CMAKE_CURRENT_LIST_DIR}/Packaging.cmake)
