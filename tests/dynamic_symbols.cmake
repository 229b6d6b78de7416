# dynamic_symbols(OUT NM BINARY FLAGS...): the names (without symbol
# versions) that `NM -D FLAGS... BINARY` lists, for the checks run with -P.
function(dynamic_symbols out nm binary)
    execute_process(COMMAND ${nm} -D ${ARGN} ${binary}
        OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "nm failed on ${binary}")
    endif()
    string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
    set(names "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^.* " "" name "${line}")
        string(REGEX REPLACE "@.*$" "" name "${name}")
        list(APPEND names ${name})
    endforeach()
    set(${out} "${names}" PARENT_SCOPE)
endfunction()
