// The histogram of a scan's examined bytes by value, from which the record's
// per-class counters come once at the end. A scan counts it one of two ways:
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

// Adds tables to totals and clears them. The four tables are summed in 32
// bits, where bytes taken out of table 0 and counted into the others come
// back to their true count, which a block's length bounds.
void TakeByteTables(ByteTables& tables, ByteTotals& totals);

constexpr std::size_t BYTE_PAIRS = std::size_t{1} << 16;

// Counts by pairs of bytes, each pair's two bytes read as one 16-bit value.
// Folding adds a pair's count to both of its bytes, whichever order they
// have in the value, so the machine's byte order does not matter.
struct BytePairCounts {
    std::uint32_t pairs[BYTE_PAIRS];
    std::uint64_t sinceFold;  // pairs counted since the table was last cleared
};

// The most pairs a table may have counted before a block of at most
// blockPairs pairs is counted into it, so that no count passes 32 bits.
constexpr std::uint64_t PairsBeforeFold(std::uint64_t blockPairs) { return UINT32_MAX - blockPairs; }

void ClearBytePairs(BytePairCounts& table);

// Adds the length bytes from bytes on to table by pairs, and an odd last
// byte to totals.
void CountBytePairs(const unsigned char* bytes, std::size_t length, BytePairCounts& table, ByteTotals& totals);

// Adds the table's counts to totals, each pair's to both of its bytes, and
// clears it.
void FoldBytePairs(BytePairCounts& table, ByteTotals& totals);

}  // namespace textfilecheck

#endif
