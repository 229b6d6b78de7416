# Optional sanitizer instrumentation of every target of the build, the
# library, the host program and the tests alike:
#   cmake -DTEXTFILECHECK_SANITIZE=address,undefined ...   memory errors, leaks, undefined behaviour
#   cmake -DTEXTFILECHECK_SANITIZE=thread ...              data races
# A finding ends the process with an error (-fno-sanitize-recover=all), so a
# test that provokes one fails instead of printing a warning and passing.
set(TEXTFILECHECK_SANITIZE "" CACHE STRING
    "Comma-separated -fsanitize= list for every target, for example address,undefined or thread; empty for none")

if(TEXTFILECHECK_SANITIZE)
    if(MSVC)
        message(FATAL_ERROR "TEXTFILECHECK_SANITIZE is for GCC and Clang builds")
    endif()
    if(TEXTFILECHECK_SANITIZE MATCHES "thread" AND TEXTFILECHECK_SANITIZE MATCHES "address")
        message(FATAL_ERROR "The thread sanitizer cannot be combined with the address sanitizer: "
                            "configure one build folder for each")
    endif()
    message(STATUS "textfilecheck: building with -fsanitize=${TEXTFILECHECK_SANITIZE}")
    add_compile_options(-fsanitize=${TEXTFILECHECK_SANITIZE} -fno-sanitize-recover=all
                        -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=${TEXTFILECHECK_SANITIZE} -fno-sanitize-recover=all)
    # Clang puts the sanitizer runtimes into executables only, so a shared
    # library instrumented by it has references that only the loading program
    # resolves; GCC links the shared runtimes into the library itself.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        set(TEXTFILECHECK_SANITIZER_RUNTIME_FROM_EXECUTABLE ON)
    endif()
endif()
