// The scan of a regular file by several threads at once, with the same
// figures as one pass. Everything but the word table is a sum, a minimum or
// a maximum over pieces, so any stretches that start right after a newline
// (each piece is then the one a single pass reads) can be counted apart and
// added up. The word table holds the first WORD_TABLE_CAPACITY distinct
// words by first occurrence, each counted over the whole text, and a word
// first met once the table is full is never counted: once the table is
// full, words are counted through it in any order.
//
// So the calling thread first counts the file from its start, in steps
// that end at line starts, as one pass would, until the table is full
// (in English, after a few hundred KiB). The rest is cut at line starts
// into chunks, many more than threads, which the threads take in turn from
// a shared counter and count through the fixed table: a thread that runs
// slower, on a processor shared with other work, takes fewer chunks, and
// every byte is read once.
//
// A text whose start does not fill the table within a limit (few distinct
// words) is scanned in two passes over one segment per thread after that
// start: a first pass lets each segment list its first distinct words in
// order, stopping when it has as many as the table holds; those lists,
// merged in segment order behind the start's words, give the table
// exactly; and a second pass counts with the table fixed. A segment that
// ended before its list filled was counted whole by the first pass and is
// not read again.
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

// A cap that stands for as many threads as processors are online, which a
// scan asks only once a file is large enough for more than one thread.
constexpr unsigned EVERY_PROCESSOR = ~0u;

// The cap the environment sets for this call, read now: "auto" gives
// EVERY_PROCESSOR.
unsigned ThreadCapFromEnvironment();

// The smallest segment worth a thread of its own: below it, starting and
// joining the thread costs more than its share of the scan saves. Measured
// on the Brown corpus: 2 MB scan in 6.5 ms on one thread and 5.9 ms on two,
// 4 MB in 17.9 ms and 11.9 ms on four, 8 MB in 24.6 ms and 10.3 ms on eight;
// 1 MB gains nothing from a second thread.
constexpr std::uint64_t MINIMUM_SEGMENT_BYTES = 1u << 20;

// How many threads to scan size bytes with, at most cap, a share of at
// least minimumSegment bytes each; with a cap of EVERY_PROCESSOR, the
// processors online are asked only when that is more than one.
unsigned ThreadsFor(std::uint64_t size, unsigned cap, std::uint64_t minimumSegment);

// The least bytes of a chunk, and the step in which the calling thread
// fills the table: small enough that the table's serial start ends soon
// after the table is full, large enough that finding a chunk's ends (one
// small read each) is a small part of its scan.
constexpr std::uint64_t MINIMUM_CHUNK_BYTES = 64u << 10;

// The most bytes the calling thread counts alone while the table fills.
constexpr std::uint64_t PREFIX_LIMIT_BYTES = 1u << 20;

// Chunks per thread: enough that a thread slowed by other work on its
// processor leaves at most a small chunk behind the others.
constexpr std::uint64_t CHUNKS_PER_THREAD = 16;

// The largest chunk, so that a large file is shared as finely as a small one.
constexpr std::uint64_t MAXIMUM_CHUNK_BYTES = 4u << 20;

// The last chunks are this many times smaller than the others: the threads
// end their last chunks at different moments, at most one small chunk's
// time apart instead of one large chunk's.
constexpr std::uint64_t TAIL_CHUNK_DIVISOR = 8;

// Where the chunks of a stretch of bytes begin: count chunks, the first
// largeCount of largeBytes each, and the rest, about one large chunk per
// thread at the stretch's end, of smallBytes each.
struct ChunkPlan {
    std::uint64_t bytes;
    std::uint64_t largeBytes;
    std::uint64_t largeCount;
    std::uint64_t smallBytes;
    std::uint64_t count;
};

// The chunks of bytes for threads threads, none smaller than leastBytes
// (at least 1) unless the stretch is.
ChunkPlan PlanChunks(std::uint64_t bytes, unsigned threads, std::uint64_t leastBytes);

// The offset from the stretch's start at which chunk number begins: 0 for
// the first, bytes from count on; a chunk's true start is the line start
// at or behind it.
std::uint64_t ChunkOffset(const ChunkPlan& plan, std::uint64_t number);

// The passes that ScanSettings::beforeSegment is called before, with the
// number of the stretch that is read next: the steps of the start, the
// chunks, and for a text with few distinct words the two passes over the
// segments.
enum ScanPass : unsigned {
    TABLE_START_PASS = 1,
    CHUNK_PASS = 2,
    FIRST_WORDS_PASS = 3,
    COUNT_AGAIN_PASS = 4,
};

// Scans input, a regular file that has not been read from yet, on up to
// settings.threads threads with a share of at least settings.minimumSegment
// bytes each, with scanner, and fills stats as ScanText does. Returns false
// when it did not scan: input is no regular file that can be read by
// position, the size gives one thread, or no memory could be had for the
// threads' blocks; the caller then scans in one pass. *readFailed tells
// whether a read failed, or the file ended before the size it had when the
// scan began; bytes added behind that size are not read.
bool ScanInSegments(std::FILE* input, TextStatistics& stats, ScanWorkspace& workspace, const ScanSettings& settings,
                    const Scanner& scanner, bool* readFailed);

}  // namespace textfilecheck

#endif
