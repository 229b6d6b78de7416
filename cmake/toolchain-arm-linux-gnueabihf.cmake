# Toolchain file: cross-compile for 32-bit ARM hard-float Linux (armhf)
# and run the resulting binaries through qemu-user.
#
# Needs the Debian packages g++-arm-linux-gnueabihf and qemu-user.
#
#   cmake -S . -B build-arm \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-arm-linux-gnueabihf.cmake
#   cmake --build build-arm -j
#   ctest --test-dir build-arm --output-on-failure
#
# There is no binfmt_misc registration on the build machines, so ARM
# executables cannot be started directly.  CMAKE_CROSSCOMPILING_EMULATOR
# makes add_test(), gtest_discover_tests() and try_run() prefix every
# target executable with qemu-arm; -L points qemu at the armhf sysroot so
# the dynamic loader (ld-linux-armhf.so.3), libc and libstdc++ are found.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(_armhf_triple arm-linux-gnueabihf)
set(_armhf_sysroot /usr/${_armhf_triple})

find_program(_armhf_cc  ${_armhf_triple}-gcc REQUIRED)
find_program(_armhf_cxx ${_armhf_triple}-g++ REQUIRED)
set(CMAKE_C_COMPILER   ${_armhf_cc})
set(CMAKE_CXX_COMPILER ${_armhf_cxx})

# GCC notes that the ARM calling convention for some argument types changed
# in GCC 7.1 ("parameter passing for argument of type ... changed"): only
# relevant when mixing objects built by GCC < 7, which never happens here.
set(CMAKE_C_FLAGS_INIT   "-Wno-psabi")
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")

# Search libraries, headers and CMake packages only in the target tree,
# programs (code generators etc.) only on the host.
set(CMAKE_FIND_ROOT_PATH ${_armhf_sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(_armhf_qemu qemu-arm REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${_armhf_qemu};-L;${_armhf_sysroot}")
