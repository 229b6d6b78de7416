// Classification of a block of bytes into one 64-bit mask per class and per
// group of 64 bytes: the first step of the scan, done for a whole read block
// at once. Several implementations stand behind this one interface, as wc
// keeps its vector loops beside the plain one: the portable byte-table
// classifier is always built and is the reference the others must equal
// bit for bit (tests/block_classifier_test.cpp holds them to it); SSE2 is
// the x86-64 baseline, AVX2 is chosen at run time where the processor has
// it, NEON is the aarch64 baseline.
#ifndef TEXTFILECHECK_SCAN_BLOCK_CLASSIFIER_H
#define TEXTFILECHECK_SCAN_BLOCK_CLASSIFIER_H

#include <cstddef>
#include <cstdint>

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
    std::uint64_t nul;         // 0: the rest of its piece is not examined
};

// Classifies groups * GROUP_BYTES bytes from bytes into masks[0] to
// masks[groups - 1]. Reads exactly those bytes.
using BlockClassifier = void (*)(const unsigned char* bytes, std::size_t groups, ClassMasks* masks);

// The reference: one look-up in a table of 256 entries per byte.
void ClassifyBlockPortable(const unsigned char* bytes, std::size_t groups, ClassMasks* masks);

// TEXTFILECHECK_PORTABLE_SCAN (the CMake option of that name) leaves the
// vector classifiers out, so that the portable one runs the whole suite on
// any machine.
#if (defined(__x86_64__) || defined(_M_X64)) && !defined(TEXTFILECHECK_PORTABLE_SCAN)
#define TEXTFILECHECK_HAS_SSE2_CLASSIFIER 1
void ClassifyBlockSse2(const unsigned char* bytes, std::size_t groups, ClassMasks* masks);
// Built for AVX2 with GCC and Clang outside Windows (where GCC cannot keep
// 32-byte values aligned on the stack); call it only where the processor
// has AVX2.
#if (defined(__GNUC__) || defined(__clang__)) && !defined(_WIN32)
#define TEXTFILECHECK_HAS_AVX2_CLASSIFIER 1
void ClassifyBlockAvx2(const unsigned char* bytes, std::size_t groups, ClassMasks* masks);
bool ProcessorHasAvx2();
// Whether the processor also has the bit instructions popcnt, BMI1 and
// BMI2, which the scan built for AVX2 uses beside it: every processor made
// with AVX2 has them, but a virtual machine may offer one without the others.
bool ProcessorHasBitInstructions();
#endif
#endif

#if defined(__aarch64__) && !defined(TEXTFILECHECK_PORTABLE_SCAN)
#define TEXTFILECHECK_HAS_NEON_CLASSIFIER 1
void ClassifyBlockNeon(const unsigned char* bytes, std::size_t groups, ClassMasks* masks);
#endif

struct NamedClassifier {
    const char* name;
    BlockClassifier classify;
};

constexpr std::size_t MAX_CLASSIFIERS = 4;

// Every classifier of this build that this processor can run, the portable
// one first, the fastest last; returns how many were written to list.
std::size_t RunnableClassifiers(NamedClassifier (&list)[MAX_CLASSIFIERS]);

// The fastest classifier this processor can run.
BlockClassifier FastestClassifier();

}  // namespace textfilecheck

#endif
