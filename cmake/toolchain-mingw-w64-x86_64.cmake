# Toolchain file: cross-compile for 64-bit Windows with mingw-w64 and run
# the resulting .exe files under Wine.
#
# Needs the Debian packages g++-mingw-w64-x86-64, wine64 and wine.
#
#   cmake -S . -B build-windows \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64-x86_64.cmake
#   cmake --build build-windows -j
#   (see scripts/test-windows for the Wine set-up around ctest)
#
# The -posix compilers are used: the default (-win32 thread model) libstdc++
# of Debian's mingw-w64 has no std::mutex / std::thread, which GoogleTest
# needs.  Everything is linked statically (libgcc, libstdc++,
# libwinpthread), so the .exe and .dll files need no MinGW runtime DLL
# beside them.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(_mingw_triple x86_64-w64-mingw32)
set(_mingw_sysroot /usr/${_mingw_triple})

find_program(_mingw_cc  ${_mingw_triple}-gcc-posix REQUIRED)
find_program(_mingw_cxx ${_mingw_triple}-g++-posix REQUIRED)
find_program(_mingw_rc  ${_mingw_triple}-windres)
set(CMAKE_C_COMPILER   ${_mingw_cc})
set(CMAKE_CXX_COMPILER ${_mingw_cxx})
if(_mingw_rc)
    set(CMAKE_RC_COMPILER ${_mingw_rc})
endif()

set(CMAKE_FIND_ROOT_PATH ${_mingw_sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No MinGW runtime DLLs (libstdc++-6.dll, libgcc_s_seh-1.dll,
# libwinpthread-1.dll) at run time.
set(_mingw_static_flags "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT    "${_mingw_static_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_mingw_static_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_mingw_static_flags}")

# Debian's wine64 package installs the 64-bit loader as
# /usr/lib/wine/wine64; /usr/bin/wine is a shell wrapper that falls back to
# it when the 32-bit loader (wine32:i386) is absent.  Prefer the loader
# itself, the wrapper otherwise.
find_program(_wine_loader NAMES wine64 wine
                         PATHS /usr/lib/wine /usr/lib64/wine /opt/wine-stable/bin
                         REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${_wine_loader}")
