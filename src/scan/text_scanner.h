// The single pass over the input that fills the statistics record.
#ifndef TEXTFILECHECK_SCAN_TEXT_SCANNER_H
#define TEXTFILECHECK_SCAN_TEXT_SCANNER_H

#include <cstddef>
#include <cstdio>

#include "entry/text_statistics.h"

namespace textfilecheck {

// Reads input to its end in pieces of at most 79 bytes and fills stats, which
// ResetStatistics has just set up: all counters, the histogram, the word
// table, the end-of-scan fix-ups and the character ranking. It neither
// closes the stream nor reports a read error; the caller asks ferror.
void ScanText(std::FILE* input, TextStatistics& stats);

}  // namespace textfilecheck

#endif
