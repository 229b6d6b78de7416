# The shared library and the host program carry the parts of the C++ runtime
# they use (from libstdc++.a and libgcc.a, linked under the GCC Runtime
# Library Exception) instead of loading the runtime's shared libraries: a
# start of the program then maps three libraries instead of five and is
# spared relocating libstdc++, about 1.1 ms a start on the development machine
# (docs/performance.md), and a C host that loads the library loads no C++
# runtime at all.
#
# The library takes nothing of the runtime but the shortest-form conversion
# of doubles (std::to_chars): it allocates from the C heap
# (platform/aligned_memory.h) and throws nothing, so none of the runtime's
# exception support comes in, nor its state (the buffer for exceptions that
# the runtime keeps for the whole process would be allocated at every load of
# the library and never freed). tests/no_shared_cxx_runtime.cmake checks
# both. The program takes what its threads and strings need, on 64-bit
# targets only (below), and exports the runtime's release hook,
# __gnu_cxx::__freeres, which memory checkers such as valgrind call at exit
# to free that buffer.
#
# Not with sanitizers, whose runtimes stand in for the allocation functions of
# the shared runtime, and not for Windows, whose toolchain file links
# everything statically already.
option(TEXTFILECHECK_STATIC_CXX_RUNTIME
    "Link libstdc++ and libgcc into the shared library and the host program (ELF platforms)" ON)

set(TEXTFILECHECK_LINKS_STATIC_CXX_RUNTIME OFF)
if(TEXTFILECHECK_STATIC_CXX_RUNTIME AND NOT WIN32 AND NOT APPLE AND NOT EMSCRIPTEN
        AND NOT TEXTFILECHECK_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
    set(TEXTFILECHECK_LINKS_STATIC_CXX_RUNTIME ON)
endif()

# textfilecheck_static_cxx_runtime(TARGET): TARGET links the runtime statically.
function(textfilecheck_static_cxx_runtime target)
    if(NOT TEXTFILECHECK_LINKS_STATIC_CXX_RUNTIME)
        return()
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        # On 32-bit targets the runtime's own file calls (std::random_device's
        # open) are the 32-bit offset forms, which the program must not import.
        if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
            return()
        endif()
        target_link_options(${target} PRIVATE LINKER:--export-dynamic-symbol=_ZN9__gnu_cxx9__freeresEv)
    endif()
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
endfunction()
