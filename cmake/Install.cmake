# What `cmake --install` puts into a prefix, and the files that let other
# projects find it there: the shared library with its SONAME links, the public
# headers, the host program, the man pages, the licence, a CMake package
# (textfilecheck::textfilecheck) and a pkg-config file. The object and static
# libraries exist only for the tests and are neither installed nor exported.
#
# Every file belongs to one of three components, which become the three
# Debian packages (Packaging.cmake): runtime (the shared library),
# development (header, .so link, .pc, CMake package, TextFileCheck(3)) and
# program (the host and textfilecheck(1)).
include(CMakePackageConfigHelpers)

set(TEXTFILECHECK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/textfilecheck)
set(TEXTFILECHECK_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The host program finds the library next to it in any prefix (a TGZ unpacked
# anywhere, a temporary test prefix) without LD_LIBRARY_PATH. A library
# directory that the loader searches anyway (/usr/lib/<triplet> of a Debian
# package) needs no search path in the program, and Debian forbids one.
list(FIND CMAKE_C_IMPLICIT_LINK_DIRECTORIES "${CMAKE_INSTALL_FULL_LIBDIR}" textfilecheck_libdir_is_system)
if(NOT APPLE AND NOT WIN32 AND textfilecheck_libdir_is_system EQUAL -1)
    file(RELATIVE_PATH textfilecheck_bin_to_lib
        ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
    set_target_properties(textfilecheck_cli PROPERTIES
        INSTALL_RPATH "$ORIGIN/${textfilecheck_bin_to_lib}")
endif()

install(TARGETS textfilecheck EXPORT textfilecheckTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
install(TARGETS textfilecheck_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)

install(FILES
        ${PROJECT_SOURCE_DIR}/include/textfilecheck/textfilecheck.h
        ${PROJECT_BINARY_DIR}/include/textfilecheck/textfilecheck_version.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/textfilecheck COMPONENT development)

# The man pages carry the project's version and are installed compressed
# with gzip -9n: no name and no time stamp in the .gz, so that the same
# sources give the same bytes.
find_program(TEXTFILECHECK_GZIP gzip REQUIRED)
set(textfilecheck_man_pages "")
foreach(page textfilecheck.1 TextFileCheck.3)
    configure_file(${PROJECT_SOURCE_DIR}/man/${page} ${PROJECT_BINARY_DIR}/man/${page} @ONLY)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/man/${page}.gz
        COMMAND ${TEXTFILECHECK_GZIP} -9nf -k ${PROJECT_BINARY_DIR}/man/${page}
        DEPENDS ${PROJECT_BINARY_DIR}/man/${page}
        COMMENT "Compressing the man page ${page}")
    list(APPEND textfilecheck_man_pages ${PROJECT_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_target(textfilecheck_man_pages ALL DEPENDS ${textfilecheck_man_pages})
install(FILES ${PROJECT_BINARY_DIR}/man/textfilecheck.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
install(FILES ${PROJECT_BINARY_DIR}/man/TextFileCheck.3.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man3 COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT program)
# The JSON Schema of the host's --format=json reports.
install(FILES ${PROJECT_SOURCE_DIR}/share/textfilecheck/report.schema.json
    DESTINATION ${CMAKE_INSTALL_DATADIR}/textfilecheck COMPONENT program)

# CMake package: find_package(textfilecheck CONFIG) in the installed prefix.
install(EXPORT textfilecheckTargets
    NAMESPACE textfilecheck::
    FILE textfilecheckTargets.cmake
    DESTINATION ${TEXTFILECHECK_CMAKE_DIR}
    COMPONENT development)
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
    DESTINATION ${TEXTFILECHECK_CMAKE_DIR}
    COMPONENT development)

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
install(FILES ${PROJECT_BINARY_DIR}/textfilecheck.pc DESTINATION ${TEXTFILECHECK_PKGCONFIG_DIR} COMPONENT development)

include(${CMAKE_CURRENT_LIST_DIR}/Packaging.cmake)
