# CPack: `cpack -G DEB` and `cpack -G TGZ` in the build folder package what
# Install.cmake installs. The tarball holds every component (bin/, lib/, ...
# at its top). The DEB generator makes one package per component, as Debian
# ships a C library, all installed under /usr:
#   libtextfilecheck1     the shared library (runtime)
#   libtextfilecheck-dev  header, .so link, .pc, CMake package, TextFileCheck(3) (development)
#   textfilecheck         the host program and textfilecheck(1) (program)
# Each carries /usr/share/doc/PACKAGE/copyright (DEP-5) and
# changelog.Debian.gz; the library registers itself with an ldconfig trigger.
set(CPACK_PACKAGE_NAME textfilecheck)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "textfilecheck developers")
set(CPACK_PACKAGE_CONTACT "textfilecheck developers <dev@textfilecheck.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${PROJECT_HOMEPAGE_URL}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "TGZ;DEB")
set(CPACK_COMPONENTS_ALL runtime development program)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CPackGeneratorOptions.cmake)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SOURCE textfilecheck)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# dpkg-shlibdeps finds the host program's libtextfilecheck.so.1 in the build
# folder; the exact dependency on its package is written below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/src)
set(textfilecheck_debian_version "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
set(textfilecheck_library_package "libtextfilecheck${PROJECT_VERSION_MAJOR}")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${textfilecheck_library_package})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
string(CONCAT CPACK_DEBIAN_RUNTIME_DESCRIPTION
    "library that writes a statistics report of a plain-text file\n"
    "TextFileCheck reads a plain-text file once and writes a fixed-layout\n"
    "report: lines, words, sentences, characters by class, punctuation,\n"
    "brackets, averages, a Flesch reading-ease score and the most frequent\n"
    "characters and words.\n"
    "\n"
    "This package holds the shared library, which exports the one C function\n"
    "TextFileCheck.")
# CPack would write maintainer scripts that call ldconfig for any library
# under /usr/lib, and has no switch against it: these do nothing, and the
# triggers file lets dpkg run ldconfig once.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/cmake/debian/postinst
    ${PROJECT_SOURCE_DIR}/cmake/debian/postrm
    ${PROJECT_SOURCE_DIR}/cmake/debian/triggers)

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libtextfilecheck-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${textfilecheck_library_package} (= ${textfilecheck_debian_version})")
string(CONCAT CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "development files of the textfilecheck library\n"
    "TextFileCheck reads a plain-text file once and writes a fixed-layout\n"
    "statistics report.\n"
    "\n"
    "This package holds what a C or C++ program needs to use it: the header\n"
    "textfilecheck/textfilecheck.h, the link to the shared library, a\n"
    "pkg-config file, a CMake package (find_package(textfilecheck)) and the\n"
    "manual page TextFileCheck(3).")

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME textfilecheck)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS "${textfilecheck_library_package} (= ${textfilecheck_debian_version})")
string(CONCAT CPACK_DEBIAN_PROGRAM_DESCRIPTION
    "statistics report of plain-text files\n"
    "textfilecheck writes a fixed-layout report of a plain-text file: lines,\n"
    "words, sentences, characters by class, punctuation, brackets, averages,\n"
    "a Flesch reading-ease score and the most frequent characters and words.\n"
    "It reads standard input and writes to standard output, and analyses many\n"
    "files at once on several threads.")

# The Debian files of each package, installed only by the component installs
# that make the packages (EXCLUDE_FROM_ALL), never into a plain prefix.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE textfilecheck_license)
string(STRIP "${textfilecheck_license}" textfilecheck_license)
string(REGEX REPLACE "\n\n+" "\n.\n" textfilecheck_license "${textfilecheck_license}")
string(REPLACE "\n" "\n " TEXTFILECHECK_LICENSE_PARAGRAPHS " ${textfilecheck_license}")
set(TEXTFILECHECK_DEBIAN_VERSION ${textfilecheck_debian_version})
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz
    COMMAND ${TEXTFILECHECK_GZIP} -9nf -k ${PROJECT_BINARY_DIR}/debian/changelog.Debian
    DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.Debian
    COMMENT "Compressing the Debian changelog")
add_custom_target(textfilecheck_debian_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz)
foreach(component IN ITEMS runtime development program)
    string(TOUPPER ${component} component_upper)
    set(package ${CPACK_DEBIAN_${component_upper}_PACKAGE_NAME})
    install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
        COMPONENT ${component} EXCLUDE_FROM_ALL)
    install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${package}
        COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

include(CPack)
