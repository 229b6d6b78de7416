// Which vector instruction sets this build holds code for. The processor's
// own answer, where the set is optional, is asked at run time by the
// scanner table (scanner_table.h), the one place that picks the code a call
// runs; everything else only asks whether the code was built.
#ifndef TEXTFILECHECK_SCAN_INSTRUCTION_SETS_H
#define TEXTFILECHECK_SCAN_INSTRUCTION_SETS_H

// TEXTFILECHECK_PORTABLE_SCAN (the CMake option of that name) leaves the
// vector code out, so that the portable scanner runs the whole suite on any
// machine.
#if (defined(__x86_64__) || defined(_M_X64)) && !defined(TEXTFILECHECK_PORTABLE_SCAN)
// SSE2 is the x86-64 baseline.
#define TEXTFILECHECK_HAS_SSE2_SCANNER 1
// AVX2 is built with GCC and Clang outside Windows (where GCC cannot keep
// 32-byte values aligned on the stack), function by function, so that the
// library as a whole stays at the baseline.
#if (defined(__GNUC__) || defined(__clang__)) && !defined(_WIN32)
#define TEXTFILECHECK_HAS_AVX2_SCANNER 1
// AVX-512 likewise, beside AVX2, whose word batches it shares.
#define TEXTFILECHECK_HAS_AVX512_SCANNER 1
#endif
#endif

// NEON is the aarch64 baseline.
#if defined(__aarch64__) && !defined(TEXTFILECHECK_PORTABLE_SCAN)
#define TEXTFILECHECK_HAS_NEON_SCANNER 1
#endif

// WebAssembly's 128-bit SIMD, where the build enables it (-msimd128, as
// the WebAssembly build of web/ does).
#if defined(__wasm_simd128__) && !defined(TEXTFILECHECK_PORTABLE_SCAN)
#define TEXTFILECHECK_HAS_SIMD128_SCANNER 1
#endif

namespace textfilecheck {

#if defined(TEXTFILECHECK_HAS_AVX2_SCANNER)
// Whether the processor has AVX2 and the bit instructions popcnt, BMI1 and
// BMI2, which the AVX2 block scan uses beside it: every processor made with
// AVX2 has them, but a virtual machine may offer one without the others.
bool ProcessorRunsAvx2();
#endif

#if defined(TEXTFILECHECK_HAS_AVX512_SCANNER)
// Whether the processor runs the AVX2 scanner and has AVX-512 with its
// byte (BW) and 256-bit (VL) instructions, which the AVX-512 scanner uses.
bool ProcessorRunsAvx512();
#endif

}  // namespace textfilecheck

#endif
