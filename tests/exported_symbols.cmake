# Fails unless the shared library's dynamic symbol table defines exactly one
# symbol, TextFileCheck. Run with -DNM=... -DLIBRARY=...
include(${CMAKE_CURRENT_LIST_DIR}/dynamic_symbols.cmake)
dynamic_symbols(names ${NM} ${LIBRARY} --defined-only)
if(NOT names STREQUAL "TextFileCheck")
    message(FATAL_ERROR "exported symbols are '${names}', expected only TextFileCheck")
endif()
message(STATUS "exports: ${names}")
