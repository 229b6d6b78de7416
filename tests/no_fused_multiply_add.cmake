# Fails when the library's machine code holds a fused multiply-add or
# multiply-subtract, which rounds once where the report's arithmetic rounds
# twice: aarch64 fmadd, fmsub, fnmadd, fnmsub and the vector fmla, fmls; ARM
# vfma, vfms, vfnma, vfnms; x86 vfmadd..., vfmsub..., vfnmadd..., vfnmsub....
# Run with -DOBJDUMP=... -DLIBRARY=...
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${OBJDUMP} -d ${LIBRARY}
    OUTPUT_VARIABLE code RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "objdump failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "\t(v?fn?m(add|sub)|vfn?m[as]|fml[as])[a-z0-9.]*[ \t][^\n]*" fused "${code}")
list(LENGTH fused count)
if(count GREATER 0)
    list(JOIN fused "" shown)
    message(FATAL_ERROR "${LIBRARY} holds ${count} fused multiply-add instructions:\n${shown}")
endif()
# GNU objdump puts a tab behind the address, llvm-objdump a space.
string(REGEX MATCHALL "\n[ ]*[0-9a-f]+:[ \t]" instructions "${code}")
list(LENGTH instructions total)
if(total LESS 100)
    message(FATAL_ERROR "objdump showed only ${total} instructions of ${LIBRARY}: not a disassembly")
endif()
message(STATUS "no fused multiply-add among ${total} instructions")
