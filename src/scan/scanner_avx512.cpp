// The AVX-512 scanner, chosen at run time where the processor has AVX-512
// with its byte instructions (BW). Its classifier takes a whole group of 64
// bytes per step: the categories of every byte from two vpshufb look-ups by
// nibble (nibble_classes.h), as the AVX2 one, and each class mask straight
// from one compare into a mask register, with no movemask and no halves to
// join. Its block scan is the portable one built for AVX-512, with the word
// batches of the AVX2 scan (batch_vectors.h). Only the functions of this
// file are built for AVX-512; the library as a whole stays at the x86-64
// baseline.
#include "scan/block_classifier.h"
#include "scan/instruction_sets.h"

#if defined(TEXTFILECHECK_HAS_AVX512_SCANNER)

#include <immintrin.h>

#include <array>
#include <cstdint>

#include "scan/batch_vectors.h"
#include "scan/block_scan_body.h"
#include "scan/block_scanner.h"
#include "scan/nibble_classes.h"

#define TEXTFILECHECK_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi2,avx2,popcnt,bmi,bmi2")))

namespace textfilecheck {

namespace {

TEXTFILECHECK_AVX512 inline __m512i NibbleTable(const std::array<std::uint8_t, 16>& table) {
    // The masked form: the plain broadcast starts from an undefined vector,
    // which GCC 12 warns of.
    return _mm512_maskz_broadcast_i32x4(0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data())));
}

}  // namespace

TEXTFILECHECK_AVX512 bool ClassifyBlockAvx512(const unsigned char* bytes, std::size_t groups, ClassMasks* masks) {
    const __m512i highTable = NibbleTable(HIGH_NIBBLE_CATEGORIES);
    const __m512i lowTable = NibbleTable(LOW_NIBBLE_CATEGORIES);
    const __m512i nibble = _mm512_set1_epi8(0x0F);
    const __m512i separators = _mm512_set1_epi8(static_cast<char>(SEPARATOR_CATEGORIES));
    const __m512i invisibles = _mm512_set1_epi8(static_cast<char>(INVISIBLE_CATEGORIES));
    const __m512i apostrophes = _mm512_set1_epi8('\'');
    const __m512i newlines = _mm512_set1_epi8('\n');
    __m512i least = _mm512_set1_epi8(-1);  // the least byte so far: 0 once a NUL was seen
    for (std::size_t group = 0; group < groups; ++group) {
        const __m512i chunk = _mm512_loadu_si512(bytes + group * GROUP_BYTES);
        const __m512i high = _mm512_and_si512(_mm512_srli_epi16(chunk, 4), nibble);
        const __m512i low = _mm512_and_si512(chunk, nibble);
        const __m512i categories =
            _mm512_and_si512(_mm512_shuffle_epi8(highTable, high), _mm512_shuffle_epi8(lowTable, low));
        ClassMasks& result = masks[group];
        // testn: a bit for each byte whose and with the second operand is 0.
        result.word = _mm512_testn_epi8_mask(categories, separators);
        result.other = _mm512_testn_epi8_mask(categories, categories);
        result.apostrophe = _mm512_cmpeq_epi8_mask(chunk, apostrophes);
        result.newline = _mm512_cmpeq_epi8_mask(chunk, newlines);
        result.visible = _mm512_testn_epi8_mask(categories, invisibles);
        least = _mm512_min_epu8(least, chunk);
    }
    return _mm512_testn_epi8_mask(least, least) != 0;
}

namespace {

// The positions of the set bits of mask, each plus base, written to list
// from *count on as 16-bit values; *count grows by their number. Writes 32
// entries a step, whether or not there are that many.
TEXTFILECHECK_AVX512 inline __attribute__((always_inline)) void ListPositions(std::uint64_t mask, std::size_t base,
                                                                              std::uint16_t* list, std::size_t* count) {
    const __m512i lanes = _mm512_set_epi16(31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13,
                                           12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    for (unsigned half = 0; half < 2; ++half) {
        const auto bits = static_cast<std::uint32_t>(mask >> (32 * half));
        const __m512i positions = _mm512_add_epi16(lanes, _mm512_set1_epi16(static_cast<short>(base + 32 * half)));
        _mm512_storeu_si512(list + *count, _mm512_maskz_compress_epi16(bits, positions));
        *count += static_cast<std::size_t>(_mm_popcnt_u32(bits));
    }
}

// TextsAsVectors with the plain batches cut from lists: a batch's run
// starts and run ends are listed from their masks with vpcompressw, and
// the i-th end is the end of the i-th run, so that a word's length is one
// subtraction, where the window of end bits takes a load, a shift and a bit
// search per word.
struct TextsFromRunLists : TextsAsVectors {
    static constexpr bool SETS_MIXED_RUNS_APART = true;

    // CutBatch<TEXTS> for groups first to stop - 1: the plain runs' ends
    // come from groups first to stop + 1, as a run is at most a piece long,
    // and those up to the batch's first start end runs of the batches
    // before. The mixed runs' ends are not among them (plainEndBits in a
    // block with mixed runs), so that the i-th end is that of the i-th
    // plain run.
    // Out of line, once a batch: the scan's templates, built for no target
    // of their own, take no AVX-512 code inlined.
    static TEXTFILECHECK_AVX512 __attribute__((noinline)) void CutPlainBatch(const unsigned char* bytes,
                                                                             BlockScratch& scratch, std::size_t first,
                                                                             std::size_t stop, std::uint64_t kept,
                                                                             BatchedWord*& batched,
                                                                             std::uint16_t*& asideEnd) {
        static_assert(2 * GROUP_BYTES > MAX_PIECE_LENGTH, "a run ends at most two groups behind its start's group");
        std::uint16_t* const starts = scratch.batch.runStarts;
        std::uint16_t* const ends = scratch.batch.runEnds;
        std::size_t runs = 0;
        for (std::size_t group = first; group != stop; ++group) {
            ListPositions(scratch.startBits[group] & kept, group * GROUP_BYTES, starts, &runs);
            kept = ~std::uint64_t{0};
        }
        if (runs == 0) return;
        const std::size_t firstStart = starts[0];
        std::size_t ended = 0;
        const std::uint64_t* const plainEnds = scratch.mixedRuns ? scratch.plainEndBits : scratch.endBits;
        for (std::size_t group = firstStart / GROUP_BYTES; group <= stop + 1; ++group) {
            const std::uint64_t after =
                group == firstStart / GROUP_BYTES ? ~LowBits(firstStart % GROUP_BYTES + 1) : ~std::uint64_t{0};
            ListPositions(plainEnds[group] & after, group * GROUP_BYTES, ends, &ended);
        }
        // The two write positions in locals, written back once: through the
        // references, every store of the loop could change them, and the
        // compiler would load and store them once a word.
        unsigned char* const seenLengths = scratch.seenLengths;
        BatchedWord* into = batched;
        std::uint16_t* aside = asideEnd;
        for (std::size_t run = 0; run < runs; ++run) {
            const std::size_t start = starts[run];
            const std::size_t length = ends[run] - start;
            if (length >= LONG_RUN) {
                *aside++ = static_cast<std::uint16_t>(start);
                continue;
            }
            seenLengths[length] = 1;
            Cut(bytes + start, length, *into++);
        }
        batched = into;
        asideEnd = aside;
    }
};

}  // namespace

// The block scan built for AVX-512 and the bit instructions beside it; the
// scanner table picks it only where ProcessorRunsAvx512().
TEXTFILECHECK_AVX512 std::size_t ScanBlockAvx512(const unsigned char* bytes, std::size_t length, bool last,
                                                 BlockClassifier classify, BlockScratch& scratch, ScanCounts& counts,
                                                 const WordSink& sink, BytePairCounts* pairs) {
    return ScanBlockBody<TextsFromRunLists>(bytes, length, last, classify, scratch, counts, sink, pairs);
}

bool ProcessorRunsAvx512() {
    return ProcessorRunsAvx2() && __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0 &&
           __builtin_cpu_supports("avx512vl") != 0 && __builtin_cpu_supports("avx512vbmi2") != 0;
}

}  // namespace textfilecheck

#endif
