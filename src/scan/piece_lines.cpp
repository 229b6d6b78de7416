/*
 * Corrects a block's masks and histogram for pieces cut short by a NUL, before CountLines reads
 * those masks, and folds the length marks left by CutPiecesCountingLines into the scan's extremes.
 */
#include "scan/piece_lines.h"

#include <cstring>

namespace textfilecheck {

void DropBehindNul(const unsigned char* bytes, BlockScratch& scratch, std::size_t pieces) {
    std::size_t start = 0;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        const std::size_t end = scratch.pieceEnds[piece];
        for (std::size_t position = start; position < end; ++position) {
            if (bytes[position] != 0) continue;
            // The NUL goes too: in a piece of bytes 0 to 9 with a NUL at 4, bytes 4 to 9 are
            // dropped. A newline at 9 loses its bit, so CountLines takes the piece as one without
            // a newline.
            for (std::size_t dropped = position; dropped < end; ++dropped) {
                ClassMasks& group = scratch.masks[dropped / GROUP_BYTES];
                const std::uint64_t keep = ~(std::uint64_t{1} << (dropped % GROUP_BYTES));
                group.word &= keep;
                group.other &= keep;
                group.apostrophe &= keep;
                group.newline &= keep;
                group.visible &= keep;
                --scratch.byteCounts[0][bytes[dropped]];
            }
            break;
        }
        start = end;
    }
}

void TakeSeenLineLengths(BlockScratch& scratch, ScanCounts& counts) {
    std::size_t longest = 0;
    std::size_t shortest = LINE_BUFFER_SIZE;
    // Slot 0 is skipped because CutPiecesCountingLines masks a blank line's index to 0, so a mark
    // there is no length.
    for (std::size_t length = 1; length < LINE_BUFFER_SIZE; ++length) {
        if (scratch.seenLineLengths[length] == 0) continue;
        longest = length;
        shortest = std::min(shortest, length);
    }
    // With no length marked, a mark in slot 0 may stay, as it is not read.
    if (longest == 0) return;
    std::memset(scratch.seenLineLengths, 0, sizeof scratch.seenLineLengths);
    counts.longestLine = std::max(counts.longestLine, static_cast<Count>(longest));
    counts.shortestLine = std::min(counts.shortestLine, static_cast<Count>(shortest));
}

}  // namespace textfilecheck
