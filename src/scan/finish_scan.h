// The scan's tail, for the one-pass scan and the scan in segments alike:
// the counts and the word list of the whole text into the record, then what
// only the whole text can settle (paragraphs, the one sentence of a text
// without a mark, the start values that stand for no line or word), then
// the character ranking.
#ifndef TEXTFILECHECK_SCAN_FINISH_SCAN_H
#define TEXTFILECHECK_SCAN_FINISH_SCAN_H

#include "scan/scan_counts.h"
#include "scan/word_table.h"
#include "text_statistics.h"

namespace textfilecheck {

// Fills stats, which holds its start values, from the counts and the word
// list of the whole text.
void FinishScan(const ScanCounts& counts, const WordList& list, TextStatistics& stats);

}  // namespace textfilecheck

#endif
