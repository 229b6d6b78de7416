// Pieces and lines: the line counters of a block's pieces, and the bytes
// behind a NUL, which their piece never examines.
#ifndef TEXTFILECHECK_SCAN_PIECE_LINES_H
#define TEXTFILECHECK_SCAN_PIECE_LINES_H

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "scan/bit_helpers.h"
#include "scan/block_scratch.h"
#include "scan/instruction_sets.h"
#include "scan/scan_counts.h"

static_assert(textfilecheck::SHORTEST_LINE_START == static_cast<textfilecheck::Count>(textfilecheck::LINE_BUFFER_SIZE),
              "no piece's line reaches the start value");

namespace textfilecheck {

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

// The visible bytes of a block before position, from the running counts of
// the groups before each (scratch.visibleBefore, set up to position's group).
TEXTFILECHECK_INLINE unsigned VisibleBytesBefore(const BlockScratch& scratch, std::size_t position) {
    const std::size_t group = position / GROUP_BYTES;
    return scratch.visibleBefore[group] +
           PopCount(scratch.masks[group].visible & LowBitsBelow64(position % GROUP_BYTES));
}

// The longest and shortest of the line lengths marked in seenLineLengths,
// into counts; the marks are cleared for the next block.
void TakeSeenLineLengths(BlockScratch& scratch, ScanCounts& counts);

// The pieces that fgets cuts out of a line longer than one: from *start on,
// every MAX_PIECE_LENGTH bytes while at least limit bytes are left before
// end. Each such piece starts the next in pieceStarts and is a line when it
// holds a visible byte; *start and *visibleAtStart move behind the last one.
TEXTFILECHECK_INLINE void CutLongLine(BlockScratch& scratch, std::size_t* start, unsigned* visibleAtStart,
                                      std::size_t end, std::size_t limit, Count* lines) {
    while (end - *start >= limit) {
        const std::size_t cut = *start + MAX_PIECE_LENGTH;
        const unsigned visibleAtCut = VisibleBytesBefore(scratch, cut);
        *lines += static_cast<Count>(visibleAtCut != *visibleAtStart);
        *visibleAtStart = visibleAtCut;
        scratch.pieceStarts[cut / GROUP_BYTES] |= std::uint64_t{1} << (cut % GROUP_BYTES);
        *start = cut;
    }
}

// CutPieces and CountLines in one pass over the newline masks, for a block
// without NUL, where every newline ends a piece, and the other pieces are
// the cuts of long lines and the input's last bytes. Sets the piece starts
// of every group up to groups + 2 and returns the end of the last whole
// piece. Whether a piece holds a visible byte comes from the running count
// of the visible bytes at its end against that at its start, as in
// CountLines, here with one population count per piece and no list of
// piece ends.
TEXTFILECHECK_INLINE std::size_t CutPiecesCountingLines(BlockScratch& scratch, std::size_t length, bool last,
                                                        ScanCounts& counts) {
    const ClassMasks* masks = scratch.masks;
    const std::size_t groups = (length + GROUP_BYTES - 1) / GROUP_BYTES;
    Count newlines = 0;
    Count measuredPieces = 0;
    Count cutLines = 0;  // lines of the pieces without a newline
    std::size_t start = 0;
    unsigned visibleBefore = 0;  // visible bytes in the groups before this one
    unsigned visibleAtStart = 0;
    std::uint64_t newlineCarry = 1;  // the block's first byte starts a piece
    for (std::size_t group = 0; group < groups; ++group) {
        const std::uint64_t visible = masks[group].visible;
        const std::uint64_t newline = masks[group].newline;
        const std::size_t base = group * GROUP_BYTES;
        scratch.visibleBefore[group] = static_cast<std::uint16_t>(visibleBefore);
        // Bit k: byte k - 1 is a newline, so byte k starts a piece.
        scratch.pieceStarts[group] = (newline << 1) | newlineCarry;
        newlineCarry = newline >> 63;
        newlines += static_cast<Count>(PopCount(newline));
        for (std::uint64_t bits = newline; bits != 0; bits &= bits - 1) {
            const unsigned bit = TrailingZeros(bits);
            const std::size_t end = base + bit + 1;
            // A line longer than a piece: fgets cuts it every 79 bytes.
            if (end - start > MAX_PIECE_LENGTH)
                CutLongLine(scratch, &start, &visibleAtStart, end, MAX_PIECE_LENGTH + 1, &cutLines);
            // The newline itself is not visible: the count below it is the count at the end.
            const unsigned visibleAtEnd = visibleBefore + PopCount(visible & LowBitsBelow64(bit));
            const auto isMeasured = static_cast<Count>(visibleAtEnd != visibleAtStart);
            visibleAtStart = visibleAtEnd;
            const std::size_t measured = 0 - static_cast<std::size_t>(isMeasured);  // all ones for a measured line
            measuredPieces += isMeasured;
            // A measured line has a visible byte, so its length is at least 1.
            scratch.seenLineLengths[(end - start - 1) & measured] = 1;
            start = end;
        }
        visibleBefore += PopCount(visible);
    }
    for (std::size_t group = groups; group < groups + 3; ++group) {
        scratch.visibleBefore[group] = static_cast<std::uint16_t>(visibleBefore);
        scratch.pieceStarts[group] = newlineCarry;
        newlineCarry = 0;
    }
    // Behind the last newline: the whole pieces of a long line, and the
    // input's last bytes as one more piece (the bytes behind the block are
    // spaces, so visibleBefore counts to its end).
    CutLongLine(scratch, &start, &visibleAtStart, length, MAX_PIECE_LENGTH, &cutLines);
    if (last && start < length) {
        cutLines += static_cast<Count>(visibleBefore != visibleAtStart);
        start = length;
    }
    // A piece with a newline is a line, and a blank line when it holds no
    // visible byte.
    counts.lines += newlines + cutLines;
    counts.blankLines += newlines - measuredPieces;
    TakeSeenLineLengths(scratch, counts);
    return start;
}

// How a block without NUL is cut into pieces and its lines counted: the
// block scan takes it as a template argument.
using PieceCutter = std::size_t (*)(BlockScratch& scratch, std::size_t length, bool last, ScanCounts& counts);

#if defined(TEXTFILECHECK_HAS_AVX512_SCANNER)
// CutPiecesCountingLines with the lines taken 32 at a time, with no branch
// per line (piece_lines_avx512.cpp). Call it only where ProcessorRunsAvx512().
std::size_t CutPiecesCountingLinesAvx512(BlockScratch& scratch, std::size_t length, bool last, ScanCounts& counts);
#endif

}  // namespace textfilecheck

#endif
