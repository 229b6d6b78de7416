// Pieces and lines: the line counters of a block's pieces, and the bytes
// behind a NUL, which their piece never examines.
#ifndef TEXTFILECHECK_SCAN_PIECE_LINES_H
#define TEXTFILECHECK_SCAN_PIECE_LINES_H

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "scan/bit_helpers.h"
#include "scan/block_scratch.h"
#include "scan/scan_counts.h"

static_assert(textfilecheck::SHORTEST_LINE_START == static_cast<textfilecheck::Count>(textfilecheck::LINE_BUFFER_SIZE),
              "no piece's line reaches the start value");

namespace textfilecheck {

TEXTFILECHECK_INLINE bool BitAt(const ClassMasks* masks, std::uint64_t ClassMasks::*field, std::size_t position) {
    return ((masks[position / GROUP_BYTES].*field >> (position % GROUP_BYTES)) & 1u) != 0;
}

// The bytes from the first NUL of a piece to its end are not examined: they
// leave every mask and are taken back out of the histogram (table 0). A
// block without NUL, nearly every one, never comes here.
void DropBehindNul(const unsigned char* bytes, BlockScratch& scratch, std::size_t pieces);

// The line counters of every piece, and the piece starts as bits.
//
// A piece whose last byte is an examined newline ends a line; the line's
// length is every byte before it, whitespace included. A piece without one
// (cut at 79 bytes, by a NUL or by the end of the input) counts as a line
// without length if it holds a visible byte. Whether a piece ends a line is
// as unpredictable as the text, so the counters are set by arithmetic, in
// place of
//     if (newline) { ++lines; if (visible) measure(length - 1); else ++blankLines; }
//     else if (visible) ++lines;
TEXTFILECHECK_INLINE void CountLines(BlockScratch& scratch, std::size_t groups, std::size_t pieces,
                                     ScanCounts& counts) {
    const ClassMasks* masks = scratch.masks;
    for (std::size_t group = 0; group < groups + 2; ++group) scratch.visibleBits[group] = masks[group].visible;
    Count lines = 0;
    Count blankLines = 0;
    Count longest = counts.longestLine;
    Count shortest = counts.shortestLine;
    std::size_t start = 0;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        const std::size_t end = scratch.pieceEnds[piece];
        scratch.pieceStarts[start / GROUP_BYTES] |= std::uint64_t{1} << (start % GROUP_BYTES);
        const std::size_t length = end - start;
        // Two windows: the first BITS_FROM_WIDTH bytes and the rest, their
        // lengths by arithmetic rather than by a branch on the length.
        const auto beyond = static_cast<std::ptrdiff_t>(length) - static_cast<std::ptrdiff_t>(BITS_FROM_WIDTH);
        const auto farLength = static_cast<std::size_t>(beyond & ~(beyond >> (8 * sizeof beyond - 1)));
        const std::uint64_t visibleBits =
            (BitsFrom(scratch.visibleBits, start) & LowBitsBelow64(std::min(length, BITS_FROM_WIDTH))) |
            (BitsFrom(scratch.visibleBits, start + BITS_FROM_WIDTH) & LowBitsBelow64(farLength));
        const auto newline = static_cast<Count>(BitAt(masks, &ClassMasks::newline, end - 1));
        const auto visible = static_cast<Count>(visibleBits != 0);
        const Count measured = 0 - (newline & visible);  // all ones when the line has a length
        const auto lineLength = static_cast<Count>(length - 1);
        lines += newline | visible;
        blankLines += newline & (visible ^ 1);
        // An unmeasured piece offers 0 as longest and SHORTEST_LINE_START,
        // above every length, as shortest: neither changes anything.
        const Count longestOffer = lineLength & measured;
        const Count shortestOffer = SHORTEST_LINE_START + ((lineLength - SHORTEST_LINE_START) & measured);
        longest = std::max(longest, longestOffer);
        shortest = std::min(shortest, shortestOffer);
        start = end;
    }
    counts.lines += lines;
    counts.blankLines += blankLines;
    counts.longestLine = longest;
    counts.shortestLine = shortest;
}

}  // namespace textfilecheck

#endif
