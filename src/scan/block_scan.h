// The scan of a stretch of input block by block, shared by the one-pass scan
// and the parallel scan of a file's segments (parallel_scan.h).
#ifndef TEXTFILECHECK_SCAN_BLOCK_SCAN_H
#define TEXTFILECHECK_SCAN_BLOCK_SCAN_H

#include <cstdint>

#include "scan/byte_histogram.h"
#include "scan/text_scanner.h"

namespace textfilecheck {

// What a scan does with the words it meets.
enum class WordMode {
    Fill,        // counts them into list, listing new ones while there is room
    Count,       // counts them into counts, through an index made before
    FirstWords,  // as Fill, but the scan stops once the list is full
};

struct WordSink {
    WordMode mode;
    WordIndex index;
    WordList* list;           // Fill and FirstWords
    Count* counts;            // Count
    const ListedText* texts;  // Count: the fixed list's texts
};

void ResetCounts(ScanCounts& counts);

// Whether and when a scan counts its histogram by byte pairs
// (byte_histogram.h): into table, from the first block that starts from
// bytes or more into the stretch, folding the table before a block once it
// holds more than beforeFold pairs; a beforeFold above
// MOST_PAIRS_BEFORE_FOLD (text_scanner.h) counts as that, so that no count
// passes 32 bits. With no table the scan counts single bytes only.
struct PairCounting {
    BytePairCounts* table;
    std::uint64_t from;
    std::uint64_t beforeFold;
};
constexpr PairCounting SINGLE_BYTES_ONLY{nullptr, 0, 0};

// Reads reader to its end and adds what it finds to counts and the words to
// sink. Returns true when it read to the end, false when it stopped early
// (FirstWords) with what it has counted so far in counts.
bool ScanBlocks(PieceReader& reader, BlockScratch& scratch, ScanCounts& counts, const WordSink& sink,
                const PairCounting& pairCounting);

// Adds the counts of one stretch of input to those of the stretches before it.
void MergeCounts(const ScanCounts& from, ScanCounts& into);

// Adds what a stretch of input counted to the record: the sums, minima and
// maxima, and the class counters from the byte histogram. The word table and
// the shortest word are not touched.
void AddCounts(const ScanCounts& counts, TextStatistics& stats);

// What only the whole text can settle, from the record and the counts of the
// whole text, then the character ranking.
void FinishScan(const ScanCounts& counts, TextStatistics& stats);

}  // namespace textfilecheck

#endif
