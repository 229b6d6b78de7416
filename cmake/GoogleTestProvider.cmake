# Provides the imported/alias targets GTest::gtest and GTest::gtest_main
# (and GTest::gmock / GTest::gmock_main when available), plus the
# GoogleTest CMake module (gtest_discover_tests, gtest_add_tests).
#
# Usage, in the top-level CMakeLists.txt after project() and
# enable_testing():
#
#   include(cmake/GoogleTestProvider.cmake)
#   ...
#   target_link_libraries(my_tests PRIVATE GTest::gtest_main)
#   gtest_discover_tests(my_tests ${TEXTFILECHECK_GTEST_DISCOVER_ARGS})
#
# Native builds use the installed GoogleTest (find_package(GTest)).
# Cross builds (CMAKE_CROSSCOMPILING) cannot link the host's x86-64
# libgtest, so GoogleTest is compiled from source for the target with
# add_subdirectory().  Set TEXTFILECHECK_GTEST_FROM_SOURCE=ON to force the
# source build natively too; TEXTFILECHECK_GTEST_SOURCE_DIR points at the
# sources (Debian's googletest package puts them in /usr/src/googletest).

include_guard(GLOBAL)

if(CMAKE_CROSSCOMPILING)
    set(_tfc_gtest_from_source_default ON)
else()
    set(_tfc_gtest_from_source_default OFF)
endif()

option(TEXTFILECHECK_GTEST_FROM_SOURCE
    "Build GoogleTest from source instead of using an installed copy"
    ${_tfc_gtest_from_source_default})
set(TEXTFILECHECK_GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH
    "GoogleTest source tree used when building it from source")

set(_tfc_gtest_from_source ${TEXTFILECHECK_GTEST_FROM_SOURCE})
if(NOT _tfc_gtest_from_source)
    find_package(GTest QUIET)
    if(NOT TARGET GTest::gtest OR NOT TARGET GTest::gtest_main)
        message(STATUS "GoogleTest: no installed copy found, building from source")
        set(_tfc_gtest_from_source ON)
    else()
        message(STATUS "GoogleTest: using installed copy (find_package)")
    endif()
endif()

if(_tfc_gtest_from_source AND NOT TARGET gtest)
    if(NOT EXISTS "${TEXTFILECHECK_GTEST_SOURCE_DIR}/CMakeLists.txt")
        message(FATAL_ERROR
            "GoogleTest sources not found in ${TEXTFILECHECK_GTEST_SOURCE_DIR} "
            "(apt-get install googletest, or set TEXTFILECHECK_GTEST_SOURCE_DIR)")
    endif()
    message(STATUS "GoogleTest: building from ${TEXTFILECHECK_GTEST_SOURCE_DIR}")

    # Always a static GoogleTest, whatever the project does with
    # BUILD_SHARED_LIBS: no gtest DLL/.so has to be found at run time.
    set(_tfc_saved_bsl_defined FALSE)
    if(DEFINED BUILD_SHARED_LIBS)
        set(_tfc_saved_bsl_defined TRUE)
        set(_tfc_saved_bsl ${BUILD_SHARED_LIBS})
    endif()
    set(BUILD_SHARED_LIBS OFF)
    # Plain variables, honoured by GoogleTest's option() calls once CMP0077
    # defaults to NEW (its cmake_minimum_required(3.5) would leave it unset).
    set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
    set(INSTALL_GTEST OFF)
    set(BUILD_GMOCK ON)
    # Only affects MSVC: use the same (DLL) CRT as the project.
    set(gtest_force_shared_crt ON)

    add_subdirectory("${TEXTFILECHECK_GTEST_SOURCE_DIR}"
                                     "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)

    if(_tfc_saved_bsl_defined)
        set(BUILD_SHARED_LIBS ${_tfc_saved_bsl})
    else()
        unset(BUILD_SHARED_LIBS)
    endif()

    # GoogleTest 1.12 does not define the namespaced names itself.
    foreach(_tfc_lib gtest gtest_main gmock gmock_main)
        if(TARGET ${_tfc_lib} AND NOT TARGET GTest::${_tfc_lib})
            add_library(GTest::${_tfc_lib} ALIAS ${_tfc_lib})
        endif()
    endforeach()

    # Let a later find_package(GTest [REQUIRED]) anywhere in the project
    # succeed with these targets instead of looking for (or failing to find)
    # an installed copy for the target.  Config files in the redirects folder
    # take precedence over every other search location (CMake >= 3.24).
    if(DEFINED CMAKE_FIND_PACKAGE_REDIRECTS_DIR)
        set(_tfc_gtest_config_dir "${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}")
    else()
        set(_tfc_gtest_config_dir "${CMAKE_BINARY_DIR}/googletest-config")
        set(GTest_DIR "${_tfc_gtest_config_dir}" CACHE PATH "" FORCE)
    endif()
    file(WRITE "${_tfc_gtest_config_dir}/gtest-config.cmake"
        "# Written by GoogleTestProvider.cmake: GoogleTest is built from source\n"
        "# in this build tree and GTest::gtest etc. already exist.\n"
        "set(GTest_FOUND TRUE)\n")
    file(STRINGS "${TEXTFILECHECK_GTEST_SOURCE_DIR}/CMakeLists.txt" _tfc_v
             REGEX "set\\(GOOGLETEST_VERSION [0-9.]+\\)")
    string(REGEX MATCH "[0-9][0-9.]*" _tfc_v "${_tfc_v}")
    file(WRITE "${_tfc_gtest_config_dir}/gtest-config-version.cmake"
        "set(PACKAGE_VERSION \"${_tfc_v}\")\n"
        "set(PACKAGE_VERSION_COMPATIBLE TRUE)\n"
        "if(PACKAGE_FIND_VERSION STREQUAL PACKAGE_VERSION)\n"
        "  set(PACKAGE_VERSION_EXACT TRUE)\n"
        "endif()\n")
endif()

if(NOT TARGET GTest::gtest OR NOT TARGET GTest::gtest_main)
    message(FATAL_ERROR "GoogleTest: GTest::gtest / GTest::gtest_main missing")
endif()

include(GoogleTest)

# When cross compiling, list the tests at ctest time rather than right after
# linking: a POST_BUILD listing would start qemu / Wine during the build,
# and Wine outside scripts/test-windows would boot a prefix in ~/.wine.
# Applies to every gtest_discover_tests() call without DISCOVERY_MODE.
if(CMAKE_CROSSCOMPILING AND NOT DEFINED CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE)
    set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
endif()

# The arguments tests/CMakeLists.txt gives gtest_discover_tests(): listing
# the tests starts the test executable, through the emulator (slower) when
# cross compiling.
if(CMAKE_CROSSCOMPILING)
    set(TEXTFILECHECK_GTEST_DISCOVER_ARGS DISCOVERY_TIMEOUT 120)
else()
    set(TEXTFILECHECK_GTEST_DISCOVER_ARGS DISCOVERY_TIMEOUT 60)
endif()
