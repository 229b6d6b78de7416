// What the scan of one stretch of input adds up before it goes into the
// record: everything that is a sum, a minimum or a maximum over pieces, so
// that the counts of several stretches (the segments of a file) merge.
#ifndef TEXTFILECHECK_SCAN_SCAN_COUNTS_H
#define TEXTFILECHECK_SCAN_SCAN_COUNTS_H

#include "scan/byte_histogram.h"
#include "text_statistics.h"

namespace textfilecheck {

struct ScanCounts {
    Count lines;
    Count blankLines;
    Count longestLine;
    Count shortestLine;  // SHORTEST_LINE_START while no line has been measured
    Count words;
    Count longestWord;
    Count shortestWord;  // of the words with a length; the largest Count while there was none
    Count contractions;
    // Every examined byte by value, whitespace and newlines included; the
    // per-class counters are derived from these once (finish_scan.h).
    ByteTotals bytes;
};

// The counts of a stretch that holds nothing yet.
void ResetCounts(ScanCounts& counts);

// Adds the counts of one stretch of input to those of the stretches before it.
void MergeCounts(const ScanCounts& from, ScanCounts& into);

}  // namespace textfilecheck

#endif
