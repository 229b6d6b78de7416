// Classification of a block of bytes into one 64-bit mask per class and per
// group of 64 bytes: the first step of the scan, done for a whole read block
// at once. Several implementations stand behind this one interface, as wc
// keeps its vector loops beside the plain one, one file per instruction set
// (scanner_*.cpp): the portable byte-table classifier is always built and
// is the reference the others must equal bit for bit
// (tests/block_classifier_test.cpp holds them to it). Which one a call
// runs is the scanner table's choice (scanner_table.h).
#ifndef TEXTFILECHECK_SCAN_BLOCK_CLASSIFIER_H
#define TEXTFILECHECK_SCAN_BLOCK_CLASSIFIER_H

#include <cstddef>
#include <cstdint>

#include "scan/instruction_sets.h"

namespace textfilecheck {

constexpr std::size_t GROUP_BYTES = 64;  // bytes described by one mask word

// The classes of 64 consecutive bytes, byte k of the group in bit k. The
// classes are those of character_classes.h.
struct ClassMasks {
    std::uint64_t word;        // letters, digits and "other" bytes: a run of them is a word
    std::uint64_t other;       // "other" bytes: inside a word they store nothing
    std::uint64_t apostrophe;  // '
    std::uint64_t newline;     // 10
    std::uint64_t visible;     // neither whitespace, newline nor NUL
};

// Classifies groups * GROUP_BYTES bytes from bytes into masks[0] to
// masks[groups - 1] and returns whether a NUL is among them: the rest of a
// NUL's piece is not examined, which a block without one (nearly every
// block) never has to look for, so NUL has no mask. Reads exactly those
// bytes.
using BlockClassifier = bool (*)(const unsigned char* bytes, std::size_t groups, ClassMasks* masks);

// The reference: one look-up in a table of 256 entries per byte.
bool ClassifyBlockPortable(const unsigned char* bytes, std::size_t groups, ClassMasks* masks);

#if defined(TEXTFILECHECK_HAS_SSE2_SCANNER)
bool ClassifyBlockSse2(const unsigned char* bytes, std::size_t groups, ClassMasks* masks);
#endif
// Call it only where the processor has AVX2 (ProcessorRunsAvx2).
#if defined(TEXTFILECHECK_HAS_AVX2_SCANNER)
bool ClassifyBlockAvx2(const unsigned char* bytes, std::size_t groups, ClassMasks* masks);
#endif
// Call it only where ProcessorRunsAvx512().
#if defined(TEXTFILECHECK_HAS_AVX512_SCANNER)
bool ClassifyBlockAvx512(const unsigned char* bytes, std::size_t groups, ClassMasks* masks);
#endif
#if defined(TEXTFILECHECK_HAS_NEON_SCANNER)
bool ClassifyBlockNeon(const unsigned char* bytes, std::size_t groups, ClassMasks* masks);
#endif
#if defined(TEXTFILECHECK_HAS_SIMD128_SCANNER)
bool ClassifyBlockSimd128(const unsigned char* bytes, std::size_t groups, ClassMasks* masks);
#endif

}  // namespace textfilecheck

#endif
