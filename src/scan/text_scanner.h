// The scan that fills the statistics record from a stream. Its counting
// rules are stated plainly, one byte at a time, in the reference scan of
// tests/support/reference_scan.h, which the tests and the fuzzer compare
// this scanner with.
#ifndef TEXTFILECHECK_SCAN_TEXT_SCANNER_H
#define TEXTFILECHECK_SCAN_TEXT_SCANNER_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "scan/block_classifier.h"
#include "scan/byte_histogram.h"
#include "scan/piece_reader.h"
#include "scan/word_table.h"
#include "text_statistics.h"

namespace textfilecheck {

// What the scan of one stretch of input adds up, before it goes into the
// record: everything that is a sum, a minimum or a maximum over pieces.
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
    // per-class counters are derived from these once (byte_histogram.h).
    ByteTotals bytes;
};

// Word lengths that the word loops note one byte each (below 64, so that
// they fold into the bits of one word).
constexpr std::size_t SEEN_LENGTHS = 64;

// Plain words whose texts are known, waiting to be counted through a fixed
// list, and the words put aside to be counted after them. A batch holds the
// words of 8 groups of 64 bytes. A batched word takes 32 bytes, so that the
// scan built for AVX2 writes its text with one 32-byte store.
constexpr std::size_t WORD_BATCH_SIZE = 256;
struct alignas(32) BatchedWord {
    std::uint64_t first;  // the stored text, as in StoredText
    std::uint64_t second;
    std::uint32_t last;
    std::uint32_t zeros[3];  // written as zeros by the 32-byte store, never read
};
struct WordBatch {
    BatchedWord words[WORD_BATCH_SIZE];
    std::uint16_t aside[WORD_BATCH_SIZE];  // the starts of the other words of the batch
};

// The working memory of one block's scan.
struct BlockScratch {
    ClassMasks masks[BLOCK_GROUPS + 3];           // and three groups of zeros behind the block
    std::uint64_t pieceStarts[BLOCK_GROUPS + 3];  // one bit at each piece's first byte
    std::uint64_t visibleBits[BLOCK_GROUPS + 3];  // the visible masks, copied out
    std::uint64_t otherBits[BLOCK_GROUPS + 3];    // the "other" masks of the whole pieces, copied out
    std::uint64_t endBits[BLOCK_GROUPS + 3];      // one bit behind each word run's last byte
    std::uint64_t startBits[BLOCK_GROUPS + 3];    // one bit at each word run's first byte
    std::uint16_t pieceEnds[BLOCK_CAPACITY];
    std::uint16_t wordStarts[BLOCK_CAPACITY / 2 + 2 * GROUP_BYTES];  // the start bits listed, while filling
    // A 1 at each length below SEEN_LENGTHS that a word of the loop had:
    // one store per word, turned into the longest and shortest at its end.
    unsigned char seenLengths[SEEN_LENGTHS];
    // The block's examined bytes by value, when it counts them one by one:
    // 32-bit counts, as a block is far shorter than 2^32 bytes, so that the
    // tables take 4 KiB of the nearest cache beside the word index rather
    // than 8. They are added to ScanCounts::bytes at the block's end.
    ByteTables byteCounts;
    WordBatch batch;
};

// The scanner's large state, which the caller allocates (one heap block per
// call) and the scanner alone reads: the read buffer, the working memory of
// a block, the counts, the word index, and the histogram by byte pairs of a
// long text read in one pass (touched only then).
struct ScanWorkspace {
    PieceReader reader;
    BlockScratch scratch;
    ScanCounts counts;
    WordList list;
    std::uint16_t index[WORD_INDEX_SIZE];
    BytePairCounts pairs;
};

// How a scan runs. ScanText takes the cap on threads from the environment
// and the rest from the measured defaults; the tests set them so that small
// inputs take every way.
struct ScanSettings {
    unsigned threads;              // the most threads the scan may use
    std::uint64_t minimumSegment;  // the smallest segment worth a thread (parallel_scan.h)
    // A one-pass scan counts its histogram by byte pairs from the first
    // block that starts pairsFrom bytes or more into the input, and folds
    // the pair table before a block once it holds more than pairsBeforeFold
    // pairs (block_scan.h: PairCounting).
    std::uint64_t pairsFrom;
    std::uint64_t pairsBeforeFold;
};

// Where a one-pass scan starts counting its histogram by pairs. Clearing
// and folding the pair table costs about 22 microseconds a scan, and pairs
// save about 0.16 microseconds per KiB (bench/scan_benchmark.cpp,
// ScanPrefixBySinglesOrPairs, on the Brown corpus: 64 KiB 118 us by single
// bytes and 134 us by pairs, 256 KiB 438 and 420, 2 MiB 3566 and 3220).
// From 256 KiB on, a text that pays for the table loses at most 5% and gains
// from about 400 KiB on.
constexpr std::uint64_t PAIRS_FROM_BYTES = 256u << 10;

// The most pairs the table may hold before a block of the one-pass scan,
// so that none of its counts passes 32 bits: the default of
// pairsBeforeFold, and the bound that any setting of it is held to.
constexpr std::uint64_t MOST_PAIRS_BEFORE_FOLD = PairsBeforeFold(BLOCK_CAPACITY / 2);

// The settings of ScanText, with the cap on threads read now.
ScanSettings DefaultScanSettings();

// Reads input to its end and fills stats, which holds its start values: all
// counters, the histogram, the word table, the end-of-scan fix-ups and the
// character ranking. It does not close the stream. Returns false on a read
// error; stats then holds the figures of what was read before it.
//
// One pass on the calling thread, unless the environment variable
// TEXTFILECHECK_THREADS, read at each call, allows more threads and input is
// a large regular file: then its segments are scanned side by side
// (parallel_scan.h), with the same figures. Every thread is joined before
// the call returns.
bool ScanText(std::FILE* input, TextStatistics& stats, ScanWorkspace& workspace);

// The same with the settings given: for the tests, which scan small files
// in many segments and by byte pairs.
bool ScanTextWith(std::FILE* input, TextStatistics& stats, ScanWorkspace& workspace, const ScanSettings& settings);

}  // namespace textfilecheck

#endif
