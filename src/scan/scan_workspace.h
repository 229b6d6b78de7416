// The scanner's large state, which the caller allocates (one heap block per
// call) and the scanner alone reads, and the settings of one scan.
#ifndef TEXTFILECHECK_SCAN_SCAN_WORKSPACE_H
#define TEXTFILECHECK_SCAN_SCAN_WORKSPACE_H

#include <cstdint>

#include "platform/thread_start.h"
#include "scan/block_scratch.h"
#include "scan/byte_histogram.h"
#include "scan/piece_reader.h"
#include "scan/scan_counts.h"
#include "scan/scanner_table.h"
#include "scan/word_table.h"

namespace textfilecheck {

// The read buffer, the working memory of a block, the counts, the word
// index, and the histogram by byte pairs of a long text read in one pass
// (touched only then).
struct ScanWorkspace {
    PieceReader reader;
    BlockScratch scratch;
    ScanCounts counts;
    WordList list;
    std::uint16_t index[WORD_INDEX_SIZE];
    BytePairCounts pairs;
};

// How a scan runs. ScanText takes the cap on threads from the environment
// and the rest from the measured defaults (text_scanner.h); the tests and
// the benchmark set them so that small inputs take every way.
struct ScanSettings {
    unsigned threads;              // the most threads the scan may use; EVERY_PROCESSOR (parallel_scan.h)
    std::uint64_t minimumSegment;  // the smallest segment worth a thread (parallel_scan.h)
    // A one-pass scan counts its histogram by byte pairs from the first
    // block that starts pairsFrom bytes or more into the input, and folds
    // the pair table before a block once it holds more than pairsBeforeFold
    // pairs (scan_blocks.h: PairCounting).
    std::uint64_t pairsFrom;
    std::uint64_t pairsBeforeFold;
    // A scan in segments fills the word table from the file's start on the
    // calling thread, in steps of about chunkBytes, until the table is full
    // or prefixLimit bytes are counted, and its threads share the rest in
    // chunks of at least chunkBytes (parallel_scan.h).
    std::uint64_t chunkBytes;
    std::uint64_t prefixLimit;
    // The scanner record to run; null for the fastest one this processor
    // runs (ScannerForThisProcessor), asked at each call.
    const Scanner* scanner = nullptr;
    // Hooks for the tests, null in every call of the library: faults
    // planted in the thread starts of a scan in segments, and a function
    // called on the thread that reads a stretch of a scan in segments
    // before it reads, with hookContext, the pass (ScanPass in
    // parallel_scan.h) and the stretch's number in it (from 0), which the
    // tests use to change the file.
    ThreadStartFaults* threadStartFaults = nullptr;
    void (*beforeSegment)(void* hookContext, unsigned pass, unsigned segment) = nullptr;
    void* hookContext = nullptr;
};

}  // namespace textfilecheck

#endif
