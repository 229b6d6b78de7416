// The histogram of a scan's examined bytes by value, from which the record's
// per-class counters come once at the end. A scan counts it one of three ways:
//
// - By single bytes, into four tables of 32-bit counts per block, added to
//   the scan's 64-bit counts at the block's end. Bytes next to each other go
//   to different tables, so that repeated bytes do not wait on each other's
//   increments; NUL pieces take their unexamined bytes back out of table 0.
// - By pairs of bytes, for a one-pass scan of a long text: one increment per
//   two bytes in a table of 65536 counts (256 KiB, of which English text
//   touches a small part), half the increments of the single bytes. The
//   table is folded into the 64-bit counts at the end of the scan, and
//   before any of its counts could pass 32 bits. Setting it up and folding
//   it takes some tens of microseconds, so short texts keep to single bytes.
// - By ranges of eight values, in a record with vector instructions for it
//   (byte_histogram_avx512.cpp): the few ranges that held most of the block
//   before are counted in vector registers, with no increment in memory,
//   and the other bytes are packed together and counted by single bytes.
//   English text has four ranges that hold nine bytes in ten.
#ifndef TEXTFILECHECK_SCAN_BYTE_HISTOGRAM_H
#define TEXTFILECHECK_SCAN_BYTE_HISTOGRAM_H

#include <cstddef>
#include <cstdint>

#include "text_statistics.h"

namespace textfilecheck {

constexpr std::size_t BYTE_TABLES = 4;
using ByteTables = std::uint32_t[BYTE_TABLES][BYTE_VALUES];

// The scan's histogram: the 64-bit count of every byte value.
using ByteTotals = Count[BYTE_VALUES];

// Adds the length bytes from bytes on to tables.
void CountBytesIntoTables(const unsigned char* bytes, std::size_t length, ByteTables& tables);

// The byte values in ranges of eight, from a multiple of eight: those that
// a block counts in vector registers are chosen by range (below).
constexpr std::size_t RANGE_VALUES = 8;
constexpr std::size_t BYTE_RANGES = BYTE_VALUES / RANGE_VALUES;
using RangeCounts = Count[BYTE_RANGES];

// Adds tables to totals and clears them. The four tables are summed in 32
// bits, where bytes taken out of table 0 and counted into the others come
// back to their true count, which a block's length bounds.
void TakeByteTables(ByteTables& tables, ByteTotals& totals);
// The same, adding each range's count to held as well.
void TakeByteTables(ByteTables& tables, ByteTotals& totals, RangeCounts& held);

constexpr std::size_t BYTE_PAIRS = std::size_t{1} << 16;

// Counts by pairs of bytes, each pair's two bytes read as one 16-bit value.
// Folding adds a pair's count to both of its bytes, whichever order they
// have in the value, so the machine's byte order does not matter.
// A cleared table is zeroed only when it first counts: a scan that never
// counts by pairs (the AVX-512 record on most texts) neither writes its 256
// KiB nor folds them, and a thread's table costs no memory then.
struct BytePairCounts {
    std::uint32_t pairs[BYTE_PAIRS];  // zero where unused, once counting
    std::uint64_t sinceFold;          // pairs counted since the table was last cleared
    bool counting;                    // pairs holds counts; else its bytes are any
};

// The most pairs a table may have counted before a block of at most
// blockPairs pairs is counted into it, so that no count passes 32 bits.
constexpr std::uint64_t PairsBeforeFold(std::uint64_t blockPairs) { return UINT32_MAX - blockPairs; }

// Empties the table, whatever its bytes held (it may be fresh memory).
void ClearBytePairs(BytePairCounts& table);

// Adds the length bytes from bytes on to table by pairs, and an odd last
// byte to totals.
void CountBytePairs(const unsigned char* bytes, std::size_t length, BytePairCounts& table, ByteTotals& totals);

// Adds the table's counts to totals, each pair's to both of its bytes, and
// clears it.
void FoldBytePairs(BytePairCounts& table, ByteTotals& totals);

// A range is worth its vector work (six instructions per 64 bytes) where it
// holds at least this share of the bytes: one in RANGE_SHARE_DIVISOR. At
// most MOST_COUNTED_RANGES are counted, which keeps their counts and
// their first values in registers.
constexpr std::size_t RANGE_SHARE_DIVISOR = 32;
constexpr std::size_t MOST_COUNTED_RANGES = 6;

// The bytes of one step of a count by ranges: a range's count of one value
// in a 64-bit lane grows by at most 8 per 64 bytes, and is taken out of its
// 8-bit lane before it could pass 255.
constexpr std::size_t RANGE_STEP_BYTES = 31 * 64;

// Where a block could count by pairs instead, its ranges are counted only
// if they hold at least this share of its bytes: then the vector work and
// the increments of the other bytes take less than the pairs' one
// increment per two bytes.
constexpr Count RANGES_OVER_PAIRS_NUMERATOR = 2;
constexpr Count RANGES_OVER_PAIRS_DENOMINATOR = 3;

// A block counted by pairs cannot tell which ranges it held, so after this
// many such blocks one is counted by single bytes, to choose again.
constexpr std::uint8_t BLOCKS_BY_PAIRS_BETWEEN_CHOICES = 16;

struct ByteRanges {
    std::uint8_t firsts[MOST_COUNTED_RANGES];  // the first value of each range, all different
    std::uint8_t count;                        // 0: the block counts by pairs or single bytes
    std::uint8_t pairBlocksLeft;               // with no ranges: blocks to count by pairs before choosing again
};

// No ranges and no blocks by pairs, so that the next block counts by
// single bytes and chooses.
void ResetByteRanges(ByteRanges& ranges);

// Chooses the ranges of the next block from the count of each range in a
// block of length bytes; none where pairs (the next block could count by
// pairs) and they hold too little of it.
void ChooseByteRanges(const RangeCounts& held, std::size_t length, bool pairs, ByteRanges& ranges);

}  // namespace textfilecheck

#endif
