# Toolchain file: cross-compile for 32-bit x86 Linux (i686) with Debian's
# g++-i686-linux-gnu.
#
#   cmake -S . -B build-i686 \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-linux-gnu.cmake
#   cmake --build build-i686 -j
#   ctest --test-dir build-i686 --output-on-failure
#
# The programs are started through the i686 sysroot's own dynamic loader
# (CMAKE_CROSSCOMPILING_EMULATOR), which finds libc and libstdc++ there:
# an x86-64 machine runs them without an installed i386 libc, and the tests
# use the libraries the programs were linked against, not whatever a
# multiarch libc6-i386 happens to provide.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(_i686_triple i686-linux-gnu)
set(_i686_sysroot /usr/${_i686_triple})

find_program(_i686_cc  ${_i686_triple}-gcc REQUIRED)
find_program(_i686_cxx ${_i686_triple}-g++ REQUIRED)
set(CMAKE_C_COMPILER   ${_i686_cc})
set(CMAKE_CXX_COMPILER ${_i686_cxx})

# Search libraries, headers and CMake packages only in the target tree,
# programs (code generators etc.) only on the host.
set(CMAKE_FIND_ROOT_PATH ${_i686_sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(_i686_loader ${_i686_sysroot}/lib/ld-linux.so.2)
if(NOT EXISTS ${_i686_loader})
    message(FATAL_ERROR "${_i686_loader} not found: install libc6-dev-i386-cross (with g++-i686-linux-gnu)")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR "${_i686_loader};--library-path;${_i686_sysroot}/lib")
