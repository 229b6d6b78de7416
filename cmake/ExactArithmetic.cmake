# Every report figure is the same, bit for bit, on every processor: each
# multiplication, division and subtraction of the figures rounds once, to
# the nearest double, in the order the source writes it.
#
# - No contraction: a compiler that may fuse a multiply and an add into one
#   instruction (aarch64 fmadd/fmsub, x86 FMA3 with -march=native, POWER)
#   rounds once where the source rounds twice, and the Flesch score of some
#   texts then differs in its last printed digit.
# - No excess precision: 32-bit x86 computes on the x87 stack in 80-bit
#   registers by default and rounds again when it stores, which can differ
#   from one rounding to 53 bits. SSE2 arithmetic rounds every operation to
#   a double, as the 64-bit processors do (every x86 processor since the
#   Pentium 4 has it).
#
# Set for the whole build (library, host program, tests and the GoogleTest
# compiled with them), so a test's own arithmetic rounds as the library's.
if(CMAKE_C_COMPILER_ID MATCHES "GNU|Clang" OR CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options(-ffp-contract=off)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86|X86|AMD64|x86_64)$")
        add_compile_options(-msse2 -mfpmath=sse)
    endif()
endif()
