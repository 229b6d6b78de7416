/*
 * Drives one stretch of input through the block scan until it ends or a full list stops it. Each
 * turn reads a block, scans it and leaves its unfinished tail to the reader; byte pairs gather in
 * a table until folded into counts.bytes.
 */
#include "scan/scan_blocks.h"

#include <algorithm>
#include <cstring>

namespace textfilecheck {

bool ScanBlocks(PieceReader& reader, BlockScratch& scratch, ScanCounts& counts, const WordSink& sink,
                const PairCounting& pairCounting, const Scanner& scanner) {
    const BlockClassifier classify = scanner.classify;
    const BlockScanner scan = scanner.scanBlock;
    const std::uint64_t beforeFold = std::min(pairCounting.beforeFold, MOST_PAIRS_BEFORE_FOLD);
    std::memset(scratch.seenLengths, 0, sizeof scratch.seenLengths);
    std::memset(scratch.seenLineLengths, 0, sizeof scratch.seenLineLengths);
    std::memset(scratch.byteCounts, 0, sizeof scratch.byteCounts);
    if (!pairCounting.carried) ResetByteRanges(scratch.byteRanges);
    WordSink current = sink;
    BytePairCounts* pairs = nullptr;  // set once the blocks count by pairs
    std::uint64_t scanned = 0;        // the bytes of the blocks before
    bool whole = true;
    for (;;) {
        const std::size_t length = ReadBlock(reader);
        if (length == 0) break;
        // scanned is where this block starts in the stretch, kept bytes included, as it sums only
        // complete bytes.
        if (pairs == nullptr && pairCounting.table != nullptr && scanned >= pairCounting.from) {
            pairs = pairCounting.table;
            if (!pairCounting.carried) ClearBytePairs(*pairs);
        }
        // Tested before the scan, as a block adds its pairs without a check of its own: beforeFold
        // leaves room for one whole block.
        if (pairs != nullptr && pairs->sinceFold > beforeFold) FoldBytePairs(*pairs, counts.bytes);
        const std::size_t complete =
            scan(BlockBytes(reader), length, reader.last, classify, scratch, counts, current, pairs);
        if (complete == 0) {  // a list that is full
            whole = false;
            break;
        }
        KeepTail(reader, complete);
        scanned += complete;
        // Once the list is full, the next blocks count through it.
        if (current.mode == WordMode::Fill && current.list->size == WORD_TABLE_CAPACITY)
            current = CountingSink(current);
    }
    // An early stop comes here too, so the pairs still in the table reach counts.bytes.
    if (pairs != nullptr && !pairCounting.carried) FoldBytePairs(*pairs, counts.bytes);
    return whole;
}

}  // namespace textfilecheck
