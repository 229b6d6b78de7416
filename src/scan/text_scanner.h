// The single pass over the input that fills the statistics record.
#ifndef TEXTFILECHECK_SCAN_TEXT_SCANNER_H
#define TEXTFILECHECK_SCAN_TEXT_SCANNER_H

#include <cstddef>
#include <cstdio>

#include "text_statistics.h"
#include "scan/piece_reader.h"
#include "scan/word_table.h"

namespace textfilecheck {

// Every examined byte by value, whitespace and newlines included. The
// per-class counters are derived from it once at the end, so the per-byte
// work is one increment. Tables 1 to 4 are summed at the end; table 0 takes
// what the counting reads past the examined bytes.
struct ExaminedByteCounts {
    Count tables[5][BYTE_VALUES];
};

// What one scan needs besides the record: the read buffer, the word index and
// the byte counts, about 76 KiB. The caller provides it (on the heap, since a
// host thread may have a small stack); ScanText sets it up itself, so its
// contents before the call do not matter.
struct ScanWorkspace {
    PieceReader reader;
    WordIndex wordIndex;
    ExaminedByteCounts examined;
    Count shortestWord;  // of the words with a length so far
};

// Reads input to its end in pieces of at most 79 bytes and fills stats, which
// ResetStatistics has just set up: all counters, the histogram, the word
// table, the end-of-scan fix-ups and the character ranking. It neither
// closes the stream nor reports a read error; the caller asks ferror.
void ScanText(std::FILE* input, TextStatistics& stats, ScanWorkspace& workspace);

}  // namespace textfilecheck

#endif
