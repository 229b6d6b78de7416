// The scan of a stretch of input block by block, shared by the one-pass scan
// and the parallel scan of a file's segments (parallel_scan.h).
#ifndef TEXTFILECHECK_SCAN_BLOCK_SCAN_H
#define TEXTFILECHECK_SCAN_BLOCK_SCAN_H

#include "scan/text_scanner.h"

namespace textfilecheck {

// What a scan does with the words it meets.
enum class WordMode {
    Fill,   // counts them into list, listing new ones while there is room
    Count,  // counts them into counts, through an index made before
    List,   // lists the distinct ones in list, counting nothing else; stops when it is full
};

struct WordSink {
    WordMode mode;
    WordIndex index;
    WordList* list;  // Fill and List
    Count* counts;   // Count
};

void ResetCounts(ScanCounts& counts);

// Reads reader to its end (or, listing, until the list is full) and adds
// what it finds to counts and the words to sink.
void ScanBlocks(PieceReader& reader, BlockScratch& scratch, ScanCounts& counts, const WordSink& sink);

// Adds what a stretch of input counted to the record: the sums, minima and
// maxima, and the class counters from the byte histogram. The word table and
// the shortest word are not touched.
void AddCounts(const ScanCounts& counts, TextStatistics& stats);

// What only the whole text can settle, from the record and the counts of the
// whole text, then the character ranking.
void FinishScan(const ScanCounts& counts, TextStatistics& stats);

}  // namespace textfilecheck

#endif
