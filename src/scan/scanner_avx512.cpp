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
#include <cstring>

#include "scan/batch_vectors.h"
#include "scan/block_scan_body.h"
#include "scan/block_scanner.h"
#include "scan/nibble_classes.h"
#include "scan/word_runs.h"

#define TEXTFILECHECK_AVX512 \
    __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,avx2,popcnt,bmi,bmi2")))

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

// A batch's run starts and ends are listed as bytes, one vpcompressb a
// group: the position less the batch's first byte, modulo 256, so that a
// run's length, below 256, is the difference of its end's byte and its
// start's byte modulo 256. Beside each start, the same store of a group
// writes the group's number in the batch: with it, the start's 16-bit
// position in the batch.
static_assert(MAX_PIECE_LENGTH < 256, "a run's length is the difference of two bytes");
static_assert(BATCH_GROUPS * GROUP_BYTES <= 0x10000, "a start's position in its batch fits in 16 bits");
static_assert(GROUP_BYTES == 64 && BATCH_GROUPS < 256, "a group's high byte is its number in the batch over 4");

// The byte positions of a group from its first byte on, 0 to 63.
TEXTFILECHECK_AVX512 inline __m512i GroupLanes() {
    return _mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41,
                           40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18,
                           17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
}

// The bytes of positions at the set bits of mask, written to list from
// *count on; *count grows by their number. Writes 64 bytes, whether or not
// there are that many.
TEXTFILECHECK_AVX512 inline __attribute__((always_inline)) void ListBytePositions(std::uint64_t mask, __m512i positions,
                                                                                  std::uint8_t* list,
                                                                                  std::size_t* count) {
    _mm512_storeu_si512(list + *count, _mm512_maskz_compress_epi8(mask, positions));
    *count += PopCount(mask);
}

// The indices of vpermt2b that make 32 16-bit values of bytes from..from +
// 31 of its first operand, each with the same byte of the second above it.
TEXTFILECHECK_AVX512 inline __m512i InterleavedBytes(char from) {
    alignas(64) char indices[64];
    for (char pair = 0; pair < 32; ++pair) {
        indices[2 * pair] = static_cast<char>(from + pair);
        indices[2 * pair + 1] = static_cast<char>(64 + from + pair);
    }
    return _mm512_load_si512(indices);
}

// The keep masks of the runs of lengths' QUARTER-th 16 bytes (each a length
// at most 32): its low length bits of 32, and 0 for the runs past listed,
// written to keeps from 16 * QUARTER on.
template <int QUARTER>
TEXTFILECHECK_AVX512 inline __attribute__((always_inline)) void StoreKeepMasks(__m512i lengths, std::uint64_t listed,
                                                                               std::uint32_t* keeps) {
    const __m512i widened = _mm512_maskz_cvtepu8_epi32(0xFFFF, _mm512_maskz_extracti32x4_epi32(0xF, lengths, QUARTER));
    const auto lanes = static_cast<__mmask16>(listed >> (16 * QUARTER));
    const __m512i keep =
        _mm512_maskz_srlv_epi32(lanes, _mm512_set1_epi32(-1), _mm512_sub_epi32(_mm512_set1_epi32(32), widened));
    _mm512_storeu_si512(keeps + 16 * QUARTER, keep);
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
// starts and run ends are listed from their masks, and the i-th end is the
// end of the i-th run, so that the runs' lengths come 64 at a time from one
// subtraction. The same vectors tell whether any run is long, give the
// batch's longest and shortest plain words and each run's mask of the
// bytes its stored text keeps, so that the loop over the words, in a batch
// without a long run, cuts two words a step into one 64-byte vector, with
// no test and no store but the words'.
struct TextsFromRunLists : TextsAsVectors {
    static constexpr bool SETS_MIXED_RUNS_APART = true;

    // The two plain words at batchBytes + start[0] and + start[1], with
    // their keep masks at keep, into into and into + 1, as one vector.
    static TEXTFILECHECK_AVX512 __attribute__((always_inline)) void CutTwo(const unsigned char* batchBytes,
                                                                           const std::uint16_t* start,
                                                                           const std::uint32_t* keep, __m512i lowerCase,
                                                                           BatchedWord* into) {
        static_assert(sizeof(BatchedWord) * 2 == sizeof(__m512i), "two batched words fill a vector");
        const __m512i raw = _mm512_maskz_inserti64x4(
            0xFF, _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(batchBytes + start[0]))),
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(batchBytes + start[1])), 1);
        std::uint64_t keptBytes;
        std::memcpy(&keptBytes, keep, sizeof keptBytes);
        _mm512_store_si512(into, _mm512_maskz_mov_epi8(keptBytes, _mm512_or_si512(raw, lowerCase)));
    }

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
        std::uint8_t* const startBytes = scratch.batch.runStartBytes;
        std::uint8_t* const startGroups = scratch.batch.runStartGroups;
        std::uint16_t* const starts = scratch.batch.runStarts;
        std::uint8_t* const ends = scratch.batch.runEnds;
        std::uint32_t* const keeps = scratch.batch.runKeeps;
        // One pass over the groups lists the starts and the ends: each
        // group's positions and its number in the batch, for the high
        // bytes, go up by one add a group. The ends come from two groups
        // more, and those up to the first start end earlier runs.
        const std::uint64_t* const plainEnds = scratch.mixedRuns ? scratch.plainEndBits : scratch.endBits;
        const __m512i groupStep = _mm512_set1_epi8(static_cast<char>(GROUP_BYTES));
        const __m512i one = _mm512_set1_epi8(1);
        __m512i positions = GroupLanes();
        __m512i groupNumbers = _mm512_setzero_si512();
        std::size_t runs = 0;
        std::size_t ended = 0;
        for (std::size_t group = first; group != stop; ++group) {
            _mm512_storeu_si512(startGroups + runs, groupNumbers);
            ListBytePositions(scratch.startBits[group] & kept, positions, startBytes, &runs);
            ListBytePositions(plainEnds[group], positions, ends, &ended);
            kept = ~std::uint64_t{0};
            positions = _mm512_add_epi8(positions, groupStep);
            groupNumbers = _mm512_add_epi8(groupNumbers, one);
        }
        if (runs == 0) return;
        ListBytePositions(plainEnds[stop], positions, ends, &ended);
        ListBytePositions(plainEnds[stop + 1], _mm512_add_epi8(positions, groupStep), ends, &ended);
        const unsigned char* const batchBytes = bytes + first * GROUP_BYTES;
        const std::size_t firstStart = (first + startGroups[0]) * GROUP_BYTES + startBytes[0] % GROUP_BYTES;
        std::size_t endedBefore = PopCount(plainEnds[firstStart / GROUP_BYTES] & LowBits(firstStart % GROUP_BYTES + 1));
        for (std::size_t group = first; group != firstStart / GROUP_BYTES; ++group)
            endedBefore += PopCount(plainEnds[group]);
        const std::uint8_t* const runEnds = ends + endedBefore;

        // The lengths, 64 a step, the starts' 16-bit positions, and from the
        // lengths each run's keep mask: the low min(length, MAX_WORD_LENGTH)
        // bits of 32. Past the last run the start is 0 and the mask 0.
        const __m512i longRun = _mm512_set1_epi8(static_cast<char>(LONG_RUN));
        const __m512i storedLength = _mm512_set1_epi8(static_cast<char>(MAX_WORD_LENGTH));
        // vpermt2b indices that interleave a start's byte (0 to 63) and its
        // high byte (64 to 127), the first 32 runs and the next 32.
        const __m512i firstPairs = InterleavedBytes(0);
        const __m512i secondPairs = InterleavedBytes(32);
        const __m512i lowSixBits = _mm512_set1_epi8(0x3F);
        __m512i longest = _mm512_setzero_si512();
        __m512i shortest = _mm512_set1_epi8(-1);
        std::uint64_t anyLong = 0;
        for (std::size_t run = 0; run < runs; run += 64) {
            const std::uint64_t listed = LowBits(runs - run);
            const __m512i low = _mm512_maskz_loadu_epi8(listed, startBytes + run);
            // A group's high byte is its number over 4.
            const __m512i high =
                _mm512_and_si512(_mm512_srli_epi16(_mm512_maskz_loadu_epi8(listed, startGroups + run), 2), lowSixBits);
            _mm512_storeu_si512(starts + run, _mm512_permutex2var_epi8(low, firstPairs, high));
            _mm512_storeu_si512(starts + run + 32, _mm512_permutex2var_epi8(low, secondPairs, high));
            const __m512i length = _mm512_sub_epi8(_mm512_loadu_si512(runEnds + run), low);
            const std::uint64_t isLong = _mm512_mask_cmpge_epu8_mask(listed, length, longRun);
            const std::uint64_t plain = listed & ~isLong;
            anyLong |= isLong;
            longest = _mm512_mask_max_epu8(longest, plain, longest, length);
            shortest = _mm512_mask_min_epu8(shortest, plain, shortest, length);
            const __m512i keptLength = _mm512_min_epu8(length, storedLength);
            StoreKeepMasks<0>(keptLength, listed, keeps + run);
            StoreKeepMasks<1>(keptLength, listed, keeps + run);
            StoreKeepMasks<2>(keptLength, listed, keeps + run);
            StoreKeepMasks<3>(keptLength, listed, keeps + run);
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
        if (anyLong == 0) {
            // Two words a cut, four a step: an odd count cuts one more, of
            // the start 0 and the mask 0 past the last run, into the room
            // behind the batch, and leaves it there.
            const __m512i lowerCase = _mm512_set1_epi8(0x20);
            const std::uint16_t* start = starts;
            const std::uint32_t* keep = keeps;
            BatchedWord* const pairsEnd = into + (runs + 1) / 2 * 2;
            for (BatchedWord* const foursEnd = into + (runs + 1) / 4 * 4; into != foursEnd;
                 into += 4, start += 4, keep += 4) {
                CutTwo(batchBytes, start, keep, lowerCase, into);
                CutTwo(batchBytes, start + 2, keep + 2, lowerCase, into + 2);
            }
            if (into != pairsEnd) CutTwo(batchBytes, start, keep, lowerCase, into);
            into = batched + runs;
        } else {
            for (std::size_t run = 0; run < runs; ++run) {
                const auto length = static_cast<std::uint8_t>(runEnds[run] - starts[run]);
                if (length >= LONG_RUN) {
                    *aside++ = static_cast<std::uint16_t>(first * GROUP_BYTES + starts[run]);
                    continue;
                }
                Cut(batchBytes + starts[run], length, *into++);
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
