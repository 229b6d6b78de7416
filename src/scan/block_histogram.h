// How the examined bytes of one block go into the histogram
// (byte_histogram.h): the block scan's last step, in the portable way or in
// a record's own, which the block scan takes as a template argument.
#ifndef TEXTFILECHECK_SCAN_BLOCK_HISTOGRAM_H
#define TEXTFILECHECK_SCAN_BLOCK_HISTOGRAM_H

#include <cstddef>

#include "scan/bit_helpers.h"
#include "scan/block_scratch.h"
#include "scan/byte_histogram.h"
#include "scan/instruction_sets.h"
#include "scan/scan_counts.h"

namespace textfilecheck {

// Adds the length bytes from bytes on, a block's whole pieces, to counts,
// by pairs into pairs unless that is null. nul: the block holds a NUL and
// has taken its unexamined bytes out of table 0 of scratch.byteCounts, so
// it counts into the tables whatever the scan asks.
using BlockHistogram = void (*)(const unsigned char* bytes, std::size_t length, bool nul, BlockScratch& scratch,
                                ScanCounts& counts, BytePairCounts* pairs);

// The portable way: by pairs or by single bytes.
TEXTFILECHECK_INLINE void CountBlockBytes(const unsigned char* bytes, std::size_t length, bool nul,
                                          BlockScratch& scratch, ScanCounts& counts, BytePairCounts* pairs) {
    if (pairs != nullptr && !nul) {
        CountBytePairs(bytes, length, *pairs, counts.bytes);
    } else {
        CountBytesIntoTables(bytes, length, scratch.byteCounts);
        TakeByteTables(scratch.byteCounts, counts.bytes);
    }
}

#if defined(TEXTFILECHECK_HAS_AVX512_SCANNER)
// The AVX-512 record's way: by the ranges that scratch.byteRanges holds,
// chosen again after each block counted so; by pairs or single bytes while
// it holds none (a block by single bytes then chooses them). Call it only
// where ProcessorRunsAvx512().
void CountBlockBytesAvx512(const unsigned char* bytes, std::size_t length, bool nul, BlockScratch& scratch,
                           ScanCounts& counts, BytePairCounts* pairs);

// Counts the length bytes from bytes on: those of the ranges of ranges
// (at least one) into totals, and into held by range; the others into
// tables, which are not taken.
void CountByteRangesAvx512(const unsigned char* bytes, std::size_t length, const ByteRanges& ranges, ByteTables& tables,
                           ByteTotals& totals, RangeCounts& held);
#endif

}  // namespace textfilecheck

#endif
