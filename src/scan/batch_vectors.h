// The word batches of the vector block scans (AVX2 and AVX-512): a plain
// word's stored text cut from the block as one 32-byte vector, and the
// batch counted by CountBatchAvx2, which compares each with its listed text
// as vectors. Included only by files built for those instruction sets.
#ifndef TEXTFILECHECK_SCAN_BATCH_VECTORS_H
#define TEXTFILECHECK_SCAN_BATCH_VECTORS_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "scan/bit_helpers.h"
#include "scan/block_scratch.h"
#include "scan/instruction_sets.h"
#include "scan/piece_reader.h"
#include "scan/stored_text.h"
#include "scan/word_loops.h"
#include "scan/word_sink.h"

#if defined(TEXTFILECHECK_HAS_AVX2_SCANNER)

namespace textfilecheck {

// Counts the batched words from begin to end through the sink's fixed
// list (scanner_avx2.cpp); call it only where ProcessorRunsAvx2().
void CountBatchAvx2(const BatchedWord* begin, const BatchedWord* end, const WordSink& sink);

struct TextsAsVectors;

// Cuts the words that start in groups first to stop - 1 into the batch as
// TextsAsVectors (scanner_avx2.cpp); call it only where ProcessorRunsAvx2().
void CutBatchAvx2(const unsigned char* bytes, BlockScratch& scratch, std::size_t first, std::size_t stop,
                  std::uint64_t kept, BatchedWord*& batched, std::uint16_t*& asideEnd);

// For each length a plain word can have, the bytes of its 32 that its
// stored text keeps: ones for the first min(length, MAX_WORD_LENGTH).
struct alignas(32) KeepVector {
    unsigned char bytes[32];
};

constexpr std::array<KeepVector, CUT_LENGTHS> MakeKeepVectors() {
    std::array<KeepVector, CUT_LENGTHS> vectors{};
    for (std::size_t length = 0; length < CUT_LENGTHS; ++length)
        for (std::size_t byte = 0; byte < std::min(length, static_cast<std::size_t>(MAX_WORD_LENGTH)); ++byte)
            vectors[length].bytes[byte] = 0xFF;
    return vectors;
}

inline constexpr auto KEEP_VECTORS = MakeKeepVectors();

// The compiler's own vector of 32 bytes, which the scan built for AVX2
// keeps in one register.
using TextVector = std::uint64_t __attribute__((vector_size(32)));

// TextsAsWords for the vector block scans (AVX2, AVX-512): the text as one
// 32-byte vector, laid out as a BatchedWord, cut with one load, one or, one
// and and one store, where the words take three of each and the three
// masks' address, and counted by CountBatchAvx2.
struct TextsAsVectors {
    static constexpr bool SETS_MIXED_RUNS_APART = false;
    static TEXTFILECHECK_INLINE void Cut(const unsigned char* word, std::size_t length, BatchedWord& into) {
        static_assert(BLOCK_SLACK >= 32, "32 bytes may be loaded from the last byte of a block");
        static_assert(sizeof(TextVector) == sizeof(BatchedWord), "a vector holds a batched word");
        constexpr std::uint64_t LOWER_CASE_BITS = 0x2020202020202020u;
        TextVector raw;
        std::memcpy(&raw, word, sizeof raw);
        TextVector kept;
        std::memcpy(&kept, KEEP_VECTORS[length].bytes, sizeof kept);
        const TextVector stored = (raw | LOWER_CASE_BITS) & kept;
        std::memcpy(&into, &stored, sizeof into);
    }
    static TEXTFILECHECK_INLINE void CountBatch(const BatchedWord* begin, const BatchedWord* end,
                                                const WordSink& sink) {
        CountBatchAvx2(begin, end, sink);
    }
    static TEXTFILECHECK_INLINE void CutBatch(const unsigned char* bytes, BlockScratch& scratch, std::size_t first,
                                              std::size_t stop, std::uint64_t kept, BatchedWord*& batched,
                                              std::uint16_t*& asideEnd) {
        CutBatchAvx2(bytes, scratch, first, stop, kept, batched, asideEnd);
    }
};

}  // namespace textfilecheck

#endif

#endif
