# Warnings for the project's own targets, set per target and kept private;
# TEXTFILECHECK_WARNINGS_AS_ERRORS (CI's clang build) makes every one fatal.
option(TEXTFILECHECK_WARNINGS_AS_ERRORS "Treat the project's compiler warnings as errors" OFF)

function(textfilecheck_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${TEXTFILECHECK_WARNINGS_AS_ERRORS}>:/WX>)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
            $<$<BOOL:${TEXTFILECHECK_WARNINGS_AS_ERRORS}>:-Werror>)
    endif()
endfunction()
