# Toolchain file: cross-compile for 64-bit ARM Linux (aarch64)
# and run the resulting binaries through qemu-user.
#
# Needs the Debian packages g++-aarch64-linux-gnu and qemu-user.
#
#   cmake -S . -B build-arm64 \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-aarch64-linux-gnu.cmake
#   cmake --build build-arm64 -j
#   ctest --test-dir build-arm64 --output-on-failure
#
# There is no binfmt_misc registration on the build machines, so ARM
# executables cannot be started directly.  CMAKE_CROSSCOMPILING_EMULATOR
# makes add_test(), gtest_discover_tests() and try_run() prefix every
# target executable with qemu-aarch64; -L points qemu at the aarch64 sysroot so
# the dynamic loader (ld-linux-aarch64.so.1), libc and libstdc++ are found.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(_arm64_triple aarch64-linux-gnu)
set(_arm64_sysroot /usr/${_arm64_triple})

find_program(_arm64_cc  ${_arm64_triple}-gcc REQUIRED)
find_program(_arm64_cxx ${_arm64_triple}-g++ REQUIRED)
set(CMAKE_C_COMPILER   ${_arm64_cc})
set(CMAKE_CXX_COMPILER ${_arm64_cxx})

# Search libraries, headers and CMake packages only in the target tree,
# programs (code generators etc.) only on the host.
set(CMAKE_FIND_ROOT_PATH ${_arm64_sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(_arm64_qemu qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${_arm64_qemu};-L;${_arm64_sysroot}")
