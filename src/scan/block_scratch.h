// The working memory of one block's scan: the class masks and the masks and
// lists made from them, the per-block byte tables and the batch of words
// that the word loops count together.
#ifndef TEXTFILECHECK_SCAN_BLOCK_SCRATCH_H
#define TEXTFILECHECK_SCAN_BLOCK_SCRATCH_H

#include <cstddef>
#include <cstdint>

#include "scan/block_classifier.h"
#include "scan/byte_histogram.h"
#include "scan/piece_reader.h"

namespace textfilecheck {

// Word lengths that the word loops note one byte each (below 64, so that
// they fold into the bits of one word).
constexpr std::size_t SEEN_LENGTHS = 64;

// Plain words whose texts are known, waiting to be counted through a fixed
// list, and the words put aside to be counted after them. A batch holds the
// words that start in BATCH_GROUPS groups of 64 bytes: at most 32 a group
// where runs are cut by separators alone, and one more where a piece ends
// between two word bytes (a line longer than a piece: one-letter words a
// space apart put 40 runs into 79 bytes). A batched word takes 32 bytes, so
// that the AVX2 block scan writes its text with one 32-byte store.
constexpr std::size_t BATCH_GROUPS = 32;
constexpr std::size_t GROUP_RUN_STARTS = GROUP_BYTES / 2 + 1;  // the most runs that start in a group
constexpr std::size_t WORD_BATCH_SIZE = BATCH_GROUPS * GROUP_RUN_STARTS;
struct alignas(32) BatchedWord {
    std::uint64_t first;  // the stored text, as in StoredText
    std::uint64_t second;
    std::uint32_t last;
    std::uint32_t zeros[3];  // written as zeros by the 32-byte store, never read
};
// The AVX-512 block scan lists a batch's run starts and ends from their
// masks as bytes, 64 at a time, each start with its group's number
// beside it: the ends of the batch's groups and of the two behind them,
// where its last runs may end, and room for one more list of 64; and from
// them the starts' 16-bit positions and the runs' keep masks, 64 at a
// time. It cuts two words at a time, the last pair of an odd count into
// the one word of room behind the batch.
constexpr std::size_t BATCH_START_ROOM = WORD_BATCH_SIZE + 64;
constexpr std::size_t BATCH_END_ROOM = WORD_BATCH_SIZE + 2 * GROUP_RUN_STARTS + 64;
// The most word runs a block holds: two runs of one piece have a byte
// between them, so a piece of n bytes holds at most (n + 1) / 2, and only
// a piece without a newline, one cut at MAX_PIECE_LENGTH bytes or the last,
// reaches the half byte more.
constexpr std::size_t BLOCK_RUN_STARTS = (BLOCK_CAPACITY + BLOCK_CAPACITY / MAX_PIECE_LENGTH + 1) / 2 + 1;

struct WordBatch {
    alignas(64) BatchedWord words[WORD_BATCH_SIZE + 1];
    std::uint16_t aside[WORD_BATCH_SIZE];  // the starts of the other words of the batch
    std::uint8_t runStartBytes[BATCH_START_ROOM];
    std::uint8_t runStartGroups[BATCH_START_ROOM];
    alignas(64) std::uint16_t runStarts[BATCH_START_ROOM];
    std::uint8_t runEnds[BATCH_END_ROOM];
    alignas(64) std::uint32_t runKeeps[BATCH_START_ROOM];
};

struct BlockScratch {
    ClassMasks masks[BLOCK_GROUPS + 3];              // and three groups of zeros behind the block
    std::uint64_t pieceStarts[BLOCK_GROUPS + 3];     // one bit at each piece's first byte
    std::uint64_t visibleBits[BLOCK_GROUPS + 3];     // the visible masks, copied out
    std::uint64_t behindNewline[BLOCK_GROUPS + 3];   // one bit behind each newline
    std::uint16_t visibleBefore[BLOCK_GROUPS + 3];   // visible bytes in the groups before each
    std::uint64_t otherBits[BLOCK_GROUPS + 3];       // the "other" masks of the whole pieces, copied out
    std::uint64_t endBits[BLOCK_GROUPS + 3];         // one bit behind each word run's last byte
    std::uint64_t plainEndBits[BLOCK_GROUPS + 3];    // endBits without the mixed runs' ends, if mixedRuns
    std::uint64_t startBits[BLOCK_GROUPS + 3];       // one bit at each plain word run's first byte
    std::uint64_t mixedStartBits[BLOCK_GROUPS + 3];  // one bit at each mixed run's first byte, if mixedRuns
    bool mixedRuns;                                  // whether the block's word runs hold "other" bytes
    // The piece ends of a block with a NUL; the AVX-512 record lists a
    // block's newlines and their lines' cuts here, 32 at a time.
    std::uint16_t pieceEnds[BLOCK_CAPACITY + 2 * GROUP_BYTES];
    std::uint16_t wordStarts[BLOCK_RUN_STARTS + 2 * GROUP_BYTES];  // the start bits listed, while filling
    // A 1 at each length below SEEN_LENGTHS that a word of the loop had:
    // one store per word, turned into the longest and shortest at its end.
    unsigned char seenLengths[SEEN_LENGTHS];
    // The same for the lengths of the measured lines of a block (below
    // LINE_BUFFER_SIZE); byte 0 takes the stores of the unmeasured pieces.
    unsigned char seenLineLengths[LINE_BUFFER_SIZE];
    // The block's examined bytes by value, when it counts them one by one:
    // 32-bit counts, as a block is far shorter than 2^32 bytes, so that the
    // tables take 4 KiB of the nearest cache beside the word index rather
    // than 8. They are added to ScanCounts::bytes at the block's end.
    ByteTables byteCounts;
    // The ranges of byte values that the next block counts in registers,
    // where the record does (block_histogram.h); 8 bytes, in the room that
    // the batch's alignment leaves.
    ByteRanges byteRanges;
    WordBatch batch;
};

}  // namespace textfilecheck

#endif
