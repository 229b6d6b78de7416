// The scan loop: a stretch of input read block by block, each block scanned
// by the record's block scan, shared by the one-pass scan and the scan of a
// file's segments (parallel_scan.h).
#ifndef TEXTFILECHECK_SCAN_SCAN_BLOCKS_H
#define TEXTFILECHECK_SCAN_SCAN_BLOCKS_H

#include <cstdint>

#include "scan/block_scratch.h"
#include "scan/byte_histogram.h"
#include "scan/piece_reader.h"
#include "scan/scan_counts.h"
#include "scan/scanner_table.h"
#include "scan/word_sink.h"

namespace textfilecheck {

// The most pairs the table may hold before a block of the one-pass scan,
// so that none of its counts passes 32 bits: the default of
// ScanSettings::pairsBeforeFold, and the bound that any setting of it is
// held to.
constexpr std::uint64_t MOST_PAIRS_BEFORE_FOLD = PairsBeforeFold(BLOCK_CAPACITY / 2);

// Whether and when a scan counts its histogram by byte pairs
// (byte_histogram.h): into table, from the first block that starts from
// bytes or more into the stretch, folding the table before a block once it
// holds more than beforeFold pairs; a beforeFold above
// MOST_PAIRS_BEFORE_FOLD counts as that, so that no count passes 32 bits.
// With no table the scan counts single bytes only.
struct PairCounting {
    BytePairCounts* table;
    std::uint64_t from;
    std::uint64_t beforeFold;
    // Whether the histogram's state runs on over several scans: the caller
    // clears the table (if any) and resets the choice of byte ranges
    // (byte_histogram.h) before the first, and folds the table into the
    // same counts after the last, so that a thread that scans many chunks
    // clears and folds the table once and keeps its choice of ranges from
    // one chunk to the next.
    bool carried = false;
};
constexpr PairCounting SINGLE_BYTES_ONLY{nullptr, 0, 0};

// Reads reader to its end with scanner's classifier and block scan, and adds
// what it finds to counts and the words to sink. Returns true when it read
// to the end, false when it stopped early (FirstWords) with what it has
// counted so far in counts.
bool ScanBlocks(PieceReader& reader, BlockScratch& scratch, ScanCounts& counts, const WordSink& sink,
                const PairCounting& pairCounting, const Scanner& scanner);

}  // namespace textfilecheck

#endif
