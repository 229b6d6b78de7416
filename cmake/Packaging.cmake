# CPack: `cpack -G DEB` and `cpack -G TGZ` in the build folder package what
# Install.cmake installs. The Debian package installs under /usr (the DEB
# generator's prefix; the TGZ holds bin/, lib/, ... at its top), takes its
# dependencies from dpkg-shlibdeps and registers the library with ldconfig.
set(CPACK_PACKAGE_NAME textfilecheck)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "textfilecheck developers")
set(CPACK_PACKAGE_CONTACT "textfilecheck developer <dev@textfilecheck.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "A shared library with one exported C function, TextFileCheck, that reads a\n"
    "plain-text file and writes a fixed-layout statistics report: lines, words,\n"
    "sentences, characters by class, punctuation, brackets, averages, a Flesch\n"
    "reading-ease score and the most frequent characters and words. Includes\n"
    "the host program textfilecheck, the C header, a CMake package and a\n"
    "pkg-config file.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_HOMEPAGE_URL "${PROJECT_HOMEPAGE_URL}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "TGZ;DEB")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

include(CPack)
