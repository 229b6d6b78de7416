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
// Whether a piece holds a visible byte comes from running counts of the
// visible bytes: the count before each group once per group, and one
// population count at each piece end, so that a piece holds one when the
// count at its end differs from that at its start (the end of the piece
// before), whatever its length. Every examined newline ends one piece, so
// the pieces that end at a newline are counted from the newline masks; the
// loop over the pieces counts those with a visible byte, with and without a
// newline, and offers the measured ones' lengths.
TEXTFILECHECK_INLINE void CountLines(BlockScratch& scratch, std::size_t groups, std::size_t pieces,
                                     ScanCounts& counts) {
    const ClassMasks* masks = scratch.masks;
    unsigned visibleSoFar = 0;
    Count newlines = 0;
    std::uint64_t newlineCarry = 0;  // the last newline bit of the group before
    for (std::size_t group = 0; group < groups + 2; ++group) {
        const std::uint64_t visible = masks[group].visible;
        const std::uint64_t newline = masks[group].newline;
        scratch.visibleBits[group] = visible;
        scratch.visibleBefore[group] = static_cast<std::uint16_t>(visibleSoFar);
        // Bit k: byte k - 1 is a newline, so a piece that ends at k ends with one.
        scratch.behindNewline[group] = (newline << 1) | newlineCarry;
        newlineCarry = newline >> 63;
        visibleSoFar += PopCount(visible);
        newlines += static_cast<Count>(PopCount(newline));
    }
    Count visiblePieces = 0;
    Count measuredPieces = 0;
    Count longest = counts.longestLine;
    Count shortest = counts.shortestLine;
    std::size_t start = 0;
    unsigned visibleAtStart = 0;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        const std::size_t end = scratch.pieceEnds[piece];
        scratch.pieceStarts[start / GROUP_BYTES] |= std::uint64_t{1} << (start % GROUP_BYTES);
        const std::size_t endGroup = end / GROUP_BYTES;
        const unsigned visibleAtEnd = scratch.visibleBefore[endGroup] +
                                      PopCount(scratch.visibleBits[endGroup] & LowBitsBelow64(end % GROUP_BYTES));
        const auto newline = static_cast<Count>((scratch.behindNewline[endGroup] >> (end % GROUP_BYTES)) & 1u);
        const auto visible = static_cast<Count>(visibleAtEnd != visibleAtStart);
        visibleAtStart = visibleAtEnd;
        const Count isMeasured = newline & visible;
        const Count measured = 0 - isMeasured;  // all ones when the line has a length
        const auto lineLength = static_cast<Count>(end - start - 1);
        visiblePieces += visible;
        measuredPieces += isMeasured;
        // An unmeasured piece offers 0 as longest and SHORTEST_LINE_START,
        // above every length, as shortest: neither changes anything.
        const Count longestOffer = lineLength & measured;
        const Count shortestOffer = SHORTEST_LINE_START + ((lineLength - SHORTEST_LINE_START) & measured);
        longest = std::max(longest, longestOffer);
        shortest = std::min(shortest, shortestOffer);
        start = end;
    }
    // A line: a piece with a newline or a visible byte; a blank line: one
    // with a newline and no visible byte.
    counts.lines += newlines + visiblePieces - measuredPieces;
    counts.blankLines += newlines - measuredPieces;
    counts.longestLine = longest;
    counts.shortestLine = shortest;
}

}  // namespace textfilecheck

#endif
