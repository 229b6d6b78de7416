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
#include "scan/word_runs.h"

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

// A batch's positions are listed as bytes, one vpcompressb per group: the
// position less the batch's first byte, modulo 256. A start's position is
// then its byte plus the first byte of its window of WINDOW_GROUPS groups,
// and a run's length, below 256, the difference of its end's byte and its
// start's byte modulo 256.
constexpr std::size_t WINDOW_GROUPS = 256 / GROUP_BYTES;
constexpr std::size_t BATCH_WINDOWS = (BATCH_GROUPS + WINDOW_GROUPS - 1) / WINDOW_GROUPS;
static_assert(MAX_PIECE_LENGTH < 256, "a run's length is the difference of two bytes");
static_assert(LONG_RUN * 4 < 256, "four times a plain length fits in a byte");

// The positions of the set bits of mask, each plus base modulo 256, written
// to list from *count on as bytes; *count grows by their number. Writes 64
// bytes, whether or not there are that many.
TEXTFILECHECK_AVX512 inline __attribute__((always_inline)) void ListBytePositions(std::uint64_t mask, std::size_t base,
                                                                                  std::uint8_t* list,
                                                                                  std::size_t* count) {
    const __m512i lanes =
        _mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41, 40,
                        39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16,
                        15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m512i positions = _mm512_add_epi8(lanes, _mm512_set1_epi8(static_cast<char>(base)));
    _mm512_storeu_si512(list + *count, _mm512_maskz_compress_epi8(mask, positions));
    *count += PopCount(mask);
}

// The greatest byte of longest and the least byte of shortest, as one
// reduction: the least as the greatest of the bytes' complements.
TEXTFILECHECK_AVX512 inline void GreatestAndLeast(__m512i longest, __m512i shortest, unsigned* greatest,
                                                  unsigned* least) {
    const __m256i high = _mm256_max_epu8(_mm512_maskz_extracti64x4_epi64(0xFF, longest, 0),
                                         _mm512_maskz_extracti64x4_epi64(0xFF, longest, 1));
    const __m256i low = _mm256_min_epu8(_mm512_maskz_extracti64x4_epi64(0xFF, shortest, 0),
                                        _mm512_maskz_extracti64x4_epi64(0xFF, shortest, 1));
    // 128-bit lanes: the greatest, then the complements of the least.
    const __m256i lowComplement = _mm256_xor_si256(low, _mm256_set1_epi8(-1));
    __m256i both = _mm256_max_epu8(_mm256_permute2x128_si256(high, lowComplement, 0x20),
                                   _mm256_permute2x128_si256(high, lowComplement, 0x31));
    both = _mm256_max_epu8(both, _mm256_srli_si256(both, 8));
    both = _mm256_max_epu8(both, _mm256_srli_si256(both, 4));
    both = _mm256_max_epu8(both, _mm256_srli_si256(both, 2));
    both = _mm256_max_epu8(both, _mm256_srli_si256(both, 1));
    *greatest = static_cast<unsigned>(_mm256_extract_epi8(both, 0)) & 0xFFu;
    *least = 0xFFu - (static_cast<unsigned>(_mm256_extract_epi8(both, 16)) & 0xFFu);
}

// TextsAsVectors with the plain batches cut from lists: a batch's run
// starts and run ends are listed from their masks with vpcompressb, and
// the i-th end is the end of the i-th run, so that the runs' lengths come
// 64 at a time from one subtraction of the two lists. The same vectors
// tell whether any run is long and give the batch's longest and shortest
// plain words, so that the loop over the words, in a batch without a long
// run, loads a start and a length and cuts, with no test and no store but
// the word's.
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
        std::uint8_t* const starts = scratch.batch.runStarts;
        std::uint8_t* const ends = scratch.batch.runEnds;
        std::uint8_t* const lengths = scratch.batch.runLengths;
        // The runs that start in the windows before each, and in all of them.
        std::size_t windowStarts[BATCH_WINDOWS + 1] = {};
        std::size_t runs = 0;
        for (std::size_t group = first; group != stop; ++group) {
            ListBytePositions(scratch.startBits[group] & kept, (group - first) * GROUP_BYTES, starts, &runs);
            kept = ~std::uint64_t{0};
            windowStarts[(group - first) / WINDOW_GROUPS + 1] = runs;
        }
        if (runs == 0) return;
        const std::size_t windows = (stop - first + WINDOW_GROUPS - 1) / WINDOW_GROUPS;
        std::size_t firstWindow = 0;
        while (windowStarts[firstWindow + 1] == 0) ++firstWindow;
        const std::size_t firstStart = (first + firstWindow * WINDOW_GROUPS) * GROUP_BYTES + starts[0];
        const std::uint64_t* const plainEnds = scratch.mixedRuns ? scratch.plainEndBits : scratch.endBits;
        std::size_t ended = 0;
        ListBytePositions(plainEnds[firstStart / GROUP_BYTES] & ~LowBits(firstStart % GROUP_BYTES + 1),
                          (firstStart / GROUP_BYTES - first) * GROUP_BYTES, ends, &ended);
        for (std::size_t group = firstStart / GROUP_BYTES + 1; group <= stop + 1; ++group)
            ListBytePositions(plainEnds[group], (group - first) * GROUP_BYTES, ends, &ended);

        // The lengths, 64 a step, and four times each for the loop, which
        // indexes the 32-byte rows of KEEP_VECTORS by it scaled by 8.
        const __m512i longRun = _mm512_set1_epi8(static_cast<char>(LONG_RUN));
        __m512i longest = _mm512_setzero_si512();
        __m512i shortest = _mm512_set1_epi8(-1);
        std::uint64_t anyLong = 0;
        for (std::size_t run = 0; run < runs; run += 64) {
            const __m512i length = _mm512_sub_epi8(_mm512_loadu_si512(ends + run), _mm512_loadu_si512(starts + run));
            const std::uint64_t listed = LowBits(runs - run);
            const std::uint64_t isLong = _mm512_mask_cmpge_epu8_mask(listed, length, longRun);
            const std::uint64_t plain = listed & ~isLong;
            anyLong |= isLong;
            longest = _mm512_mask_max_epu8(longest, plain, longest, length);
            shortest = _mm512_mask_min_epu8(shortest, plain, shortest, length);
            const __m512i twice = _mm512_add_epi8(length, length);
            _mm512_storeu_si512(lengths + run, _mm512_add_epi8(twice, twice));
        }
        unsigned greatest = 0;
        unsigned least = 0;
        GreatestAndLeast(longest, shortest, &greatest, &least);
        if (greatest != 0) {
            scratch.seenLengths[greatest] = 1;
            scratch.seenLengths[least] = 1;
        }

        // The write positions in locals, written back once: through the
        // references, every store of the loop could change them.
        BatchedWord* into = batched;
        std::uint16_t* aside = asideEnd;
        const auto* const keepRows = reinterpret_cast<const unsigned char*>(KEEP_VECTORS.data());
        for (std::size_t window = firstWindow; window < windows; ++window) {
            const std::size_t windowFirst = (first + window * WINDOW_GROUPS) * GROUP_BYTES;
            const unsigned char* const windowBytes = bytes + windowFirst;
            const std::size_t windowEnd = windowStarts[window + 1];
            std::size_t run = windowStarts[window];
            if (anyLong == 0) {
                for (; run < windowEnd; ++run)
                    CutAt(windowBytes + starts[run], keepRows + 8 * std::size_t{lengths[run]}, *into++);
                continue;
            }
            for (; run < windowEnd; ++run) {
                const auto length = static_cast<std::uint8_t>(ends[run] - starts[run]);
                if (length >= LONG_RUN) {
                    *aside++ = static_cast<std::uint16_t>(windowFirst + starts[run]);
                    continue;
                }
                Cut(windowBytes + starts[run], length, *into++);
            }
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
    return ScanBlockBody<TextsFromRunLists, CountBlockBytesAvx512, CutPiecesCountingLinesAvx512>(
        bytes, length, last, classify, scratch, counts, sink, pairs);
}

bool ProcessorRunsAvx512() {
    return ProcessorRunsAvx2() && __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0 &&
           __builtin_cpu_supports("avx512vl") != 0 && __builtin_cpu_supports("avx512vbmi2") != 0 &&
           // The histogram by ranges (byte_histogram_avx512.cpp), on every
           // processor that has the others.
           __builtin_cpu_supports("avx512vbmi") != 0 && __builtin_cpu_supports("avx512bitalg") != 0 &&
           __builtin_cpu_supports("gfni") != 0;
}

}  // namespace textfilecheck

#endif
