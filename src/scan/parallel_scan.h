// The scan of a regular file by several threads at once, with the same
// figures as one pass. The file is split right after newlines into one
// segment per thread, so that every piece is the one a single pass reads.
// Everything but the word table is a sum, a minimum or a maximum over
// pieces. The word table holds the first WORD_TABLE_CAPACITY distinct words
// by first occurrence, each counted over the whole text, and a word first
// met once the table is full is never counted. So a first parallel pass
// lets each segment list its first distinct words in order, stopping when
// it has as many as the table holds; those lists, merged in segment order,
// give the table exactly; and a second parallel pass counts with the table
// fixed. A segment that ended before its list filled was counted whole by
// the first pass and is not read again.
#ifndef TEXTFILECHECK_SCAN_PARALLEL_SCAN_H
#define TEXTFILECHECK_SCAN_PARALLEL_SCAN_H

#include <cstdint>
#include <cstdio>

#include "scan/scan_workspace.h"
#include "scan/scanner_table.h"
#include "text_statistics.h"

namespace textfilecheck {

// The environment variable that allows a call more than one thread.
constexpr const char* THREADS_VARIABLE = "TEXTFILECHECK_THREADS";

// How many threads a value of THREADS_VARIABLE allows: a number N > 1 up to
// N, "auto" up to processors, either at most 32; anything else (no value
// included) one.
unsigned ThreadCap(const char* value, unsigned processors);

// The cap the environment sets for this call, read now.
unsigned ThreadCapFromEnvironment();

// The smallest segment worth a thread of its own: below it, starting and
// joining the thread costs more than its share of the scan saves. Measured
// on the Brown corpus: 2 MB scan in 6.5 ms on one thread and 5.9 ms on two,
// 4 MB in 17.9 ms and 11.9 ms on four, 8 MB in 24.6 ms and 10.3 ms on eight;
// 1 MB gains nothing from a second thread.
constexpr std::uint64_t MINIMUM_SEGMENT_BYTES = 1u << 20;

// How many threads to scan size bytes with, at most cap.
unsigned ThreadsFor(std::uint64_t size, unsigned cap, std::uint64_t minimumSegment);

// Scans input, a regular file that has not been read from yet, in up to
// settings.threads segments of at least settings.minimumSegment bytes each
// with scanner, and fills stats as ScanText does. Returns false when it did
// not scan: input is no regular file that can be read by position, or the
// size gives one segment; the caller then scans in one pass. *readFailed
// tells whether a read failed, or the file ended before the size it had
// when the scan began; bytes added behind that size are not read.
bool ScanInSegments(std::FILE* input, TextStatistics& stats, ScanWorkspace& workspace, const ScanSettings& settings,
                    const Scanner& scanner, bool* readFailed);

}  // namespace textfilecheck

#endif
