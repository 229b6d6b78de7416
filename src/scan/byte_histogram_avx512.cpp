// The histogram by ranges of eight byte values, for the AVX-512 record. A
// range's bytes of 64 are found with one compare into a mask, each turned
// into one bit of eight by its low three bits (vpermb), and the eight bytes
// of each 64-bit lane transposed as a matrix of 8 by 8 bits
// (gf2p8affineqb), so that byte j of a lane holds a bit for each of the
// lane's bytes that has the range's value j; vpopcntb makes that a count,
// added up in 8-bit lanes over a step of RANGE_STEP_BYTES. A step's counts
// are then transposed as a matrix of 8 by 8 bytes (vpermb) and summed by
// value (vpsadbw) into the 64-bit counts. The bytes of no range are packed
// together (vpcompressb) on the stack and counted by single bytes once
// REST_ROOM of them are there, and at the end.
#include "scan/block_histogram.h"

#if defined(TEXTFILECHECK_HAS_AVX512_SCANNER)

#include <immintrin.h>

#include <cstdint>

#define TEXTFILECHECK_AVX512_HISTOGRAM \
    __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,avx512bitalg,gfni,popcnt")))

namespace textfilecheck {

namespace {

static_assert(RANGE_STEP_BYTES % GROUP_BYTES == 0 && RANGE_STEP_BYTES / GROUP_BYTES * RANGE_VALUES <= 255,
              "a step's counts fit in 8 bits");
// The packed bytes are counted once more than this many are waiting: in
// English text, two or three times a block.
constexpr std::size_t REST_ROOM = 1024;

// Counts the restLength packed bytes at rest, which has 64 bytes of room
// behind them. They are followed by zeros and counted sixteen at a time,
// the zeros taken back out of table 0 (the tables are summed in 32 bits).
TEXTFILECHECK_AVX512_HISTOGRAM void CountRest(unsigned char* rest, std::size_t restLength, ByteTables& tables) {
    _mm512_storeu_si512(rest + restLength, _mm512_setzero_si512());
    const std::size_t counted = (restLength + 15) / 16 * 16;
    CountBytesIntoTables(rest, counted, tables);
    tables[0][0] -= static_cast<std::uint32_t>(counted - restLength);
}

// The counts of a block's ranges as they go: each range's count of each
// value in the 8-bit lanes of a step, and, from the steps before, in
// 64-bit lanes by value.
template <unsigned RANGES>
struct RangeSums {
    __m512i first[RANGES];  // the range's first value in every byte
    __m512i step[RANGES];
    __m512i block[RANGES];
};

// Byte j of each 64-bit lane is 1 << j: the table by which vpermb turns a
// byte into the bit of its low three bits, and the matrix operand by which
// gf2p8affineqb transposes the lane.
TEXTFILECHECK_AVX512_HISTOGRAM inline __m512i BitOfEachByte() {
    return _mm512_set1_epi64(static_cast<long long>(0x8040201008040201ULL));
}

// One group, of which valid holds the bytes to count: those of the ranges
// into sums, the others packed at rest + *restLength, 64 bytes written.
template <unsigned RANGES>
TEXTFILECHECK_AVX512_HISTOGRAM inline __attribute__((always_inline)) void CountGroup(
    const __m512i group, const __mmask64 valid, RangeSums<RANGES>& sums, unsigned char* rest, std::size_t* restLength) {
    const __m512i bits = BitOfEachByte();
    const __m512i key = _mm512_and_si512(group, _mm512_set1_epi8(static_cast<char>(0x100 - RANGE_VALUES)));
    __mmask64 others = valid;
    for (unsigned range = 0; range < RANGES; ++range) {
        const __mmask64 in = _mm512_mask_cmpeq_epi8_mask(valid, key, sums.first[range]);
        others &= ~in;
        const __m512i oneBit = _mm512_maskz_permutexvar_epi8(in, group, bits);
        const __m512i byBit = _mm512_gf2p8affine_epi64_epi8(bits, oneBit, 0);
        sums.step[range] = _mm512_add_epi8(sums.step[range], _mm512_popcnt_epi8(byBit));
    }
    _mm512_storeu_si512(rest + *restLength, _mm512_maskz_compress_epi8(others, group));
    *restLength += static_cast<std::size_t>(_mm_popcnt_u64(others));
}

template <unsigned RANGES>
TEXTFILECHECK_AVX512_HISTOGRAM void CountRanges(const unsigned char* bytes, std::size_t length,
                                                const std::uint8_t* firsts, ByteTables& tables, ByteTotals& totals,
                                                RangeCounts& held) {
    // Byte 8 i + k of the transposed counts is byte 8 k + i of the counts,
    // so that 64-bit lane i sums the counts of value i.
    alignas(64) std::uint8_t transpose[GROUP_BYTES];
    for (unsigned i = 0; i < 8; ++i)
        for (unsigned k = 0; k < 8; ++k) transpose[8 * i + k] = static_cast<std::uint8_t>(8 * k + i);
    const __m512i byValue = _mm512_load_si512(transpose);
    RangeSums<RANGES> sums;
    for (unsigned range = 0; range < RANGES; ++range) {
        sums.first[range] = _mm512_set1_epi8(static_cast<char>(firsts[range]));
        sums.block[range] = _mm512_setzero_si512();
    }
    // A group's 64 bytes are written at the packed length, at most
    // REST_ROOM, and CountRest writes 64 more behind at most 64 more.
    alignas(64) unsigned char rest[REST_ROOM + 2 * GROUP_BYTES];
    std::size_t restLength = 0;
    for (std::size_t step = 0; step < length; step += RANGE_STEP_BYTES) {
        const std::size_t end = length - step < RANGE_STEP_BYTES ? length : step + RANGE_STEP_BYTES;
        for (unsigned range = 0; range < RANGES; ++range) sums.step[range] = _mm512_setzero_si512();
        std::size_t position = step;
        for (; end - position >= GROUP_BYTES; position += GROUP_BYTES) {
            if (restLength > REST_ROOM) {
                CountRest(rest, restLength, tables);
                restLength = 0;
            }
            CountGroup(_mm512_loadu_si512(bytes + position), ~__mmask64{0}, sums, rest, &restLength);
        }
        // The block's last group may be short: its bytes behind the end
        // are neither read nor counted.
        if (position < end) {
            if (restLength > REST_ROOM) {
                CountRest(rest, restLength, tables);
                restLength = 0;
            }
            const __mmask64 valid = LowBits(end - position);
            CountGroup(_mm512_maskz_loadu_epi8(valid, bytes + position), valid, sums, rest, &restLength);
        }
        for (unsigned range = 0; range < RANGES; ++range) {
            // (The masked form: the plain one starts from an undefined
            // vector, which GCC 12 warns of.)
            const __m512i byValues = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, byValue, sums.step[range]);
            sums.block[range] = _mm512_add_epi64(sums.block[range], _mm512_sad_epu8(byValues, _mm512_setzero_si512()));
        }
    }
    CountRest(rest, restLength, tables);
    for (unsigned range = 0; range < RANGES; ++range) {
        Count* const into = totals + firsts[range];
        _mm512_storeu_si512(into, _mm512_add_epi64(_mm512_loadu_si512(into), sums.block[range]));
        alignas(64) Count values[RANGE_VALUES];
        _mm512_store_si512(values, sums.block[range]);
        for (const Count value : values) held[firsts[range] / RANGE_VALUES] += value;
    }
}

}  // namespace

TEXTFILECHECK_AVX512_HISTOGRAM void CountByteRangesAvx512(const unsigned char* bytes, std::size_t length,
                                                          const ByteRanges& ranges, ByteTables& tables,
                                                          ByteTotals& totals, RangeCounts& held) {
    static_assert(MOST_COUNTED_RANGES == 6, "one case for each number of ranges");
    switch (ranges.count) {
    case 1: CountRanges<1>(bytes, length, ranges.firsts, tables, totals, held); break;
    case 2: CountRanges<2>(bytes, length, ranges.firsts, tables, totals, held); break;
    case 3: CountRanges<3>(bytes, length, ranges.firsts, tables, totals, held); break;
    case 4: CountRanges<4>(bytes, length, ranges.firsts, tables, totals, held); break;
    case 5: CountRanges<5>(bytes, length, ranges.firsts, tables, totals, held); break;
    default: CountRanges<6>(bytes, length, ranges.firsts, tables, totals, held); break;
    }
}

void CountBlockBytesAvx512(const unsigned char* bytes, std::size_t length, bool nul, BlockScratch& scratch,
                           ScanCounts& counts, BytePairCounts* pairs) {
    ByteRanges& ranges = scratch.byteRanges;
    if (!nul && ranges.count == 0 && pairs != nullptr && ranges.pairBlocksLeft > 0) {
        --ranges.pairBlocksLeft;
        CountBytePairs(bytes, length, *pairs, counts.bytes);
        return;
    }
    RangeCounts held = {};
    if (!nul && ranges.count > 0) CountByteRangesAvx512(bytes, length, ranges, scratch.byteCounts, counts.bytes, held);
    else CountBytesIntoTables(bytes, length, scratch.byteCounts);
    TakeByteTables(scratch.byteCounts, counts.bytes, held);
    ChooseByteRanges(held, length, pairs != nullptr, ranges);
}

}  // namespace textfilecheck

#endif
