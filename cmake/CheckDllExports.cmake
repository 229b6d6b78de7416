# Fails unless the export table of a Windows DLL names exactly the symbols
# in EXPECTED (a ;-list, compared in sorted order).  Run as a script:
#
#   cmake -DOBJDUMP=x86_64-w64-mingw32-objdump -DLIBRARY=path/to/X.dll
#         -DEXPECTED=TextFileCheck -P cmake/CheckDllExports.cmake
#
# Reads the "[Ordinal/Name Pointer] Table" of `objdump -p`.  A DLL without
# any export table reports no names.

foreach(_var OBJDUMP LIBRARY EXPECTED)
    if(NOT DEFINED ${_var} OR "${${_var}}" STREQUAL "")
        message(FATAL_ERROR "CheckDllExports: -D${_var}=... is required")
    endif()
endforeach()

execute_process(COMMAND "${OBJDUMP}" -p "${LIBRARY}"
    OUTPUT_VARIABLE _dump RESULT_VARIABLE _status ERROR_VARIABLE _err)
if(NOT _status EQUAL 0)
    message(FATAL_ERROR "CheckDllExports: ${OBJDUMP} -p ${LIBRARY} failed: ${_err}")
endif()

string(REGEX MATCHALL "[^\n]+" _lines "${_dump}")
set(_names "")
set(_in_table FALSE)
foreach(_line IN LISTS _lines)
    string(STRIP "${_line}" _line)
    if(_line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
        set(_in_table TRUE)
    elseif(_in_table)
        if(_line MATCHES "^\\[ *[0-9]+\\] (.+)$")
            list(APPEND _names "${CMAKE_MATCH_1}")
        else()
            set(_in_table FALSE)
        endif()
    endif()
endforeach()

list(SORT _names)
set(_expected ${EXPECTED})
list(SORT _expected)
if(NOT "${_names}" STREQUAL "${_expected}")
    message(FATAL_ERROR
        "exported symbols of ${LIBRARY} are '${_names}', expected '${_expected}'")
endif()
message(STATUS "exports of ${LIBRARY}: ${_names}")
