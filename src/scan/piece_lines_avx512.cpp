// Pieces and lines for the AVX-512 record, for a block without NUL: the
// figures of CutPiecesCountingLines with no branch per line. Four steps:
//
// 1. One pass over the groups writes the piece starts behind each newline
//    and lists the newlines' positions, four a group whether or not there
//    are that many (two vpcompressw a group took longer).
// 2. 32 lines at a time, a line's bytes before its newline are one
//    subtraction of two positions; fgets cuts a line every 79 bytes, so the
//    number of cuts is that length divided by 79 and the length of its last
//    piece, the one a measured line is measured by, the remainder. The cut
//    positions of every line that has a k-th one are listed together for
//    each k, and then set as piece starts.
// 3. With every piece start known, a second pass over the groups finds the
//    pieces without a visible byte by one sum per group: each piece start
//    that is not visible, as a bit at the byte behind it, added to the
//    bytes that are neither visible nor piece starts, carries up to the
//    first byte that is either; where that is the next piece start, the
//    piece was empty. The carry stops there: the sum's bits outside the
//    added-to bytes are the ends of the carries. A piece that ends at a
//    newline and is not empty is a measured line: its length is taken from
//    the list, masked by those bits (pdep's inverse, pext, puts the bits of
//    a group's newlines in the list's order), into a running greatest and
//    least.
// 4. The bytes behind the last newline, a long line's cuts and the input's
//    last piece, as CutPiecesCountingLines takes them.
//
// Once the scan's longest and shortest line are as long and as short as a
// measured line can be, no line needs its length, and a block takes one
// pass over its groups instead (CutPiecesCountingLinesUnmeasured).
#include "scan/piece_lines.h"

#if defined(TEXTFILECHECK_HAS_AVX512_SCANNER)

#include <immintrin.h>

#define TEXTFILECHECK_AVX512_LINES \
    __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi2,popcnt,bmi,bmi2,lzcnt")))

namespace textfilecheck {

namespace {

// x / MAX_PIECE_LENGTH for every 16-bit x: the high half of x times
// ceil(2^22 / 79), shifted right by 6.
constexpr unsigned CUT_DIVISOR_MAGIC = 53093;
constexpr unsigned CUT_DIVISOR_SHIFT = 6;
static_assert(MAX_PIECE_LENGTH == 79, "the magic number divides by 79");
static_assert(65536 * (CUT_DIVISOR_MAGIC * MAX_PIECE_LENGTH - (1u << 22)) < (1u << 22),
              "the division is exact for every 16-bit x");

// The greatest of the 32 16-bit lanes of values, and the least of those of
// least: phminposuw finds the least of eight, the greatest as the least
// complement.
TEXTFILECHECK_AVX512_LINES inline void GreatestAndLeast16(__m512i values, __m512i least, unsigned* greatestLane,
                                                          unsigned* leastLane) {
    const __m256i high = _mm256_max_epu16(_mm512_maskz_extracti64x4_epi64(0xFF, values, 0),
                                          _mm512_maskz_extracti64x4_epi64(0xFF, values, 1));
    const __m256i low = _mm256_min_epu16(_mm512_maskz_extracti64x4_epi64(0xFF, least, 0),
                                         _mm512_maskz_extracti64x4_epi64(0xFF, least, 1));
    const __m128i highEight = _mm_max_epu16(_mm256_castsi256_si128(high), _mm256_extracti128_si256(high, 1));
    const __m128i lowEight = _mm_min_epu16(_mm256_castsi256_si128(low), _mm256_extracti128_si256(low, 1));
    const auto complement =
        static_cast<unsigned>(_mm_cvtsi128_si32(_mm_minpos_epu16(_mm_xor_si128(highEight, _mm_set1_epi16(-1)))));
    *greatestLane = 0xFFFFu - (complement & 0xFFFFu);
    *leastLane = static_cast<unsigned>(_mm_cvtsi128_si32(_mm_minpos_epu16(lowEight))) & 0xFFFFu;
}

// The carries of the sum that finds the empty pieces (step 3), from one
// group to the next.
struct EmptyPieceCarry {
    std::uint64_t sum = 0;    // a carry out of the group before's sum
    std::uint64_t start = 0;  // a piece start, not visible, at the group before's last byte
};

// A bit at each of the group's piece starts that ends an empty piece.
TEXTFILECHECK_AVX512_LINES inline __attribute__((always_inline)) std::uint64_t BehindEmptyPieces(
    std::uint64_t pieceStart, std::uint64_t visible, EmptyPieceCarry& carry) {
    const std::uint64_t blankStarts = pieceStart & ~visible;
    const std::uint64_t plain = ~visible & ~pieceStart;
    const std::uint64_t sum = plain + ((blankStarts << 1) | carry.start | carry.sum);
    carry.start = blankStarts >> 63;
    carry.sum = static_cast<std::uint64_t>(sum < plain);
    return sum & ~plain & pieceStart;
}

// A measured line has a visible byte before its newline, and its piece is
// at most MAX_PIECE_LENGTH bytes, the newline included.
constexpr Count LONGEST_MEASURED = MAX_PIECE_LENGTH - 1;
constexpr Count SHORTEST_MEASURED = 1;

// The empty pieces before the piece start tail: those that end at a newline
// (blank lines) and those that end at a cut.
struct EmptyPieces {
    Count linePieces;
    Count cutPieces;
};

// Step 3 over the groups up to tail's, with the measured lines' lengths
// into counts.
TEXTFILECHECK_AVX512_LINES inline EmptyPieces FindEmptyPieces(const BlockScratch& scratch, std::size_t tail,
                                                              ScanCounts& counts) {
    const ClassMasks* masks = scratch.masks;
    const std::uint16_t* const lines = scratch.pieceEnds;
    Count emptyPieces = 0;
    Count blankLines = 0;
    std::size_t line = 0;
    EmptyPieceCarry carry;
    std::uint64_t behindCarry = 0;  // a newline at the group before's last byte
    __m512i longest = _mm512_setzero_si512();
    __m512i shortest = _mm512_set1_epi16(-1);
    for (std::size_t group = 0; group <= tail / GROUP_BYTES; ++group) {
        const std::uint64_t newline = masks[group].newline;
        const std::uint64_t pieceStart = scratch.pieceStarts[group];
        const std::uint64_t behindNewline = (newline << 1) | behindCarry;
        behindCarry = newline >> 63;
        const std::uint64_t behindEmpty = BehindEmptyPieces(pieceStart, masks[group].visible, carry);
        emptyPieces += static_cast<Count>(PopCount(behindEmpty));
        blankLines += static_cast<Count>(PopCount(behindEmpty & behindNewline));
        const std::uint64_t measured = _pext_u64(~behindEmpty, behindNewline);
        const auto lowMeasured = static_cast<__mmask32>(measured);
        const auto highMeasured = static_cast<__mmask32>(measured >> 32);
        const __m512i low = _mm512_loadu_si512(lines + line);
        longest = _mm512_mask_max_epu16(longest, lowMeasured, longest, low);
        shortest = _mm512_mask_min_epu16(shortest, lowMeasured, shortest, low);
        if (__builtin_expect(highMeasured != 0, 0)) {  // more than 32 lines end in the group
            const __m512i high = _mm512_loadu_si512(lines + line + 32);
            longest = _mm512_mask_max_epu16(longest, highMeasured, longest, high);
            shortest = _mm512_mask_min_epu16(shortest, highMeasured, shortest, high);
        }
        line += PopCount(behindNewline);
    }
    unsigned greatest = 0;
    unsigned least = 0;
    GreatestAndLeast16(longest, shortest, &greatest, &least);
    if (greatest != 0) {
        counts.longestLine = std::max(counts.longestLine, static_cast<Count>(greatest));
        counts.shortestLine = std::min(counts.shortestLine, static_cast<Count>(least));
    }
    return EmptyPieces{blankLines, emptyPieces - blankLines};
}

// What the one pass below carries from group to group.
struct OnePass {
    Count lines = 0;
    Count blankLines = 0;
    EmptyPieceCarry carry;
    std::uint64_t newlineCarry = 1;     // the block's first byte starts a piece
    std::size_t nextCut = GROUP_BYTES;  // 79 bytes behind the last piece start so far: none before the first group
};

// One group of the one pass; only in the LAST group, the one that holds
// position length, may nextCut lie behind the block.
template <bool LAST>
TEXTFILECHECK_AVX512_LINES inline __attribute__((always_inline)) void TakeGroupInOnePass(BlockScratch& scratch,
                                                                                         std::size_t group,
                                                                                         std::size_t length,
                                                                                         OnePass& pass) {
    const std::uint64_t newline = scratch.masks[group].newline;
    const std::uint64_t visible = scratch.masks[group].visible;
    const std::size_t base = group * GROUP_BYTES;
    const std::uint64_t lineStarts = (newline << 1) | pass.newlineCarry;
    pass.newlineCarry = newline >> 63;
    // A piece starts at nextCut if that comes before the group's first line
    // start (or is in the group and the group has none) and is in the
    // block: one compare on the chain from group to group, the rest of it
    // computed aside.
    std::size_t cutLimit = base + static_cast<std::size_t>(_tzcnt_u64(lineStarts));
    if (LAST) cutLimit = std::min(cutLimit, length + 1);
    const std::size_t nextCut = pass.nextCut;
    const auto cut = static_cast<std::size_t>(nextCut < cutLimit);
    const std::uint64_t pieceStart = lineStarts | (std::uint64_t{cut} << ((nextCut - base) % GROUP_BYTES));
    scratch.pieceStarts[group] = pieceStart;
    const std::size_t cutOrNot = nextCut + (MAX_PIECE_LENGTH & (0 - cut));
    const std::size_t lastLineStart = base + 63 - static_cast<std::size_t>(_lzcnt_u64(lineStarts));
    // No branch on whether a line starts, as unpredictable as the text.
    const std::size_t anyLineStart = 0 - static_cast<std::size_t>(lineStarts != 0);
    pass.nextCut = cutOrNot ^ ((cutOrNot ^ (lastLineStart + MAX_PIECE_LENGTH)) & anyLineStart);
    // A line: a piece with a newline, or with a visible byte; a blank line:
    // one with a newline and no visible byte.
    const std::uint64_t behindEmpty = BehindEmptyPieces(pieceStart, visible, pass.carry);
    const auto blank = static_cast<Count>(PopCount(behindEmpty & lineStarts));
    pass.lines += static_cast<Count>(PopCount(newline)) + static_cast<Count>(cut) + blank -
                  static_cast<Count>(PopCount(behindEmpty));
    pass.blankLines += blank;
}

// The block in one pass over the groups, for a scan whose longest and
// shortest line are as long and as short as a measured line can be, as they
// soon are in a long text: no line needs measuring, so no list either. A
// piece starts behind each newline, and 79 bytes behind the piece start
// before it if no newline comes first; as 79 is more than a group, at most
// one piece a group starts so, before the group's first newline, and
// whether it does follows from the last piece start of the groups before.
// Step 3's sum then finds the empty pieces in the same pass.
TEXTFILECHECK_AVX512_LINES std::size_t CutPiecesCountingLinesUnmeasured(BlockScratch& scratch, std::size_t length,
                                                                        bool last, ScanCounts& counts) {
    const ClassMasks* masks = scratch.masks;
    const std::size_t groups = (length + GROUP_BYTES - 1) / GROUP_BYTES;
    OnePass pass;
    // Up to the group that holds position length, where the next piece may
    // start: only there may a cut fall behind the block.
    const std::size_t lastGroup = length / GROUP_BYTES;
    for (std::size_t group = 0; group < lastGroup; ++group) TakeGroupInOnePass<false>(scratch, group, length, pass);
    TakeGroupInOnePass<true>(scratch, lastGroup, length, pass);
    Count lines = pass.lines;
    const std::size_t nextCut = pass.nextCut;
    for (std::size_t group = length / GROUP_BYTES + 1; group < groups + 3; ++group) scratch.pieceStarts[group] = 0;
    // Every piece up to the last piece start is whole; the bytes behind it
    // are one more piece if they are the input's last, and a line if one of
    // them is visible (the bytes behind the block are spaces).
    std::size_t start = nextCut - MAX_PIECE_LENGTH;
    if (last && start < length) {
        std::uint64_t visible = masks[start / GROUP_BYTES].visible & ~LowBits(start % GROUP_BYTES);
        for (std::size_t group = start / GROUP_BYTES + 1; group < groups; ++group) visible |= masks[group].visible;
        lines += static_cast<Count>(visible != 0);
        start = length;
    }
    counts.lines += lines;
    counts.blankLines += pass.blankLines;
    return start;
}

}  // namespace

TEXTFILECHECK_AVX512_LINES std::size_t CutPiecesCountingLinesAvx512(BlockScratch& scratch, std::size_t length,
                                                                    bool last, ScanCounts& counts) {
    if (counts.longestLine >= LONGEST_MEASURED && counts.shortestLine <= SHORTEST_MEASURED)
        return CutPiecesCountingLinesUnmeasured(scratch, length, last, counts);
    const ClassMasks* masks = scratch.masks;
    const std::size_t groups = (length + GROUP_BYTES - 1) / GROUP_BYTES;
    std::uint16_t* const lines = scratch.pieceEnds;  // the newlines' positions, then the lines' last lengths

    // 1. The piece starts behind the newlines, and the newlines listed.
    std::size_t newlines = 0;
    unsigned visibleBefore = 0;      // visible bytes in the groups before this one
    std::uint64_t newlineCarry = 1;  // the block's first byte starts a piece
    for (std::size_t group = 0; group < groups; ++group) {
        const std::uint64_t newline = masks[group].newline;
        scratch.visibleBefore[group] = static_cast<std::uint16_t>(visibleBefore);
        visibleBefore += PopCount(masks[group].visible);
        scratch.pieceStarts[group] = (newline << 1) | newlineCarry;
        newlineCarry = newline >> 63;
        // Four positions whether or not there are that many (tzcnt of 0 is
        // 64), and the rest of a group with more, which is rare.
        const auto base = static_cast<std::uint16_t>(group * GROUP_BYTES);
        std::uint64_t bits = newline;
        for (std::size_t k = 0; k < 4; ++k) {
            lines[newlines + k] = static_cast<std::uint16_t>(base + _tzcnt_u64(bits));
            bits = _blsr_u64(bits);
        }
        const std::size_t count = PopCount(newline);
        if (__builtin_expect(count > 4, 0)) {
            for (std::size_t k = 4; k < count; ++k) {
                lines[newlines + k] = static_cast<std::uint16_t>(base + _tzcnt_u64(bits));
                bits = _blsr_u64(bits);
            }
        }
        newlines += count;
    }
    for (std::size_t group = groups; group < groups + 3; ++group) {
        scratch.visibleBefore[group] = static_cast<std::uint16_t>(visibleBefore);
        scratch.pieceStarts[group] = newlineCarry;
        newlineCarry = 0;
    }
    const std::size_t tail = newlines == 0 ? 0 : std::size_t{lines[newlines - 1]} + 1u;  // behind the last newline

    // 2. The lines' lengths, their last pieces' lengths in their place, and
    // their cuts listed behind them.
    std::uint16_t* const cuts = lines + newlines + 32;
    std::size_t cutCount = 0;
    const __m512i behindLast = _mm512_set_epi16(62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45,
                                                44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31);
    const __m512i one = _mm512_set1_epi16(1);
    const __m512i pieceLength = _mm512_set1_epi16(static_cast<short>(MAX_PIECE_LENGTH));
    __m512i ends = _mm512_set1_epi16(-1);  // the newlines of the 32 lines before: none, so the first starts at 0
    for (std::size_t first = 0; first < newlines; first += 32) {
        const __mmask32 listed = static_cast<__mmask32>(LowBits(newlines - first));
        const __m512i newline = _mm512_loadu_si512(lines + first);
        const __m512i starts = _mm512_add_epi16(_mm512_permutex2var_epi16(ends, behindLast, newline), one);
        ends = newline;
        const __m512i bytes = _mm512_sub_epi16(newline, starts);
        const __m512i pieces = _mm512_srli_epi16(
            _mm512_mulhi_epu16(bytes, _mm512_set1_epi16(static_cast<short>(CUT_DIVISOR_MAGIC))), CUT_DIVISOR_SHIFT);
        _mm512_storeu_si512(lines + first, _mm512_sub_epi16(bytes, _mm512_mullo_epi16(pieces, pieceLength)));
        __m512i cut = _mm512_add_epi16(starts, pieceLength);
        __m512i cutNumber = one;
        for (__mmask32 cutting = _mm512_mask_cmpge_epu16_mask(listed, pieces, cutNumber); cutting != 0;
             cutting = _mm512_mask_cmpge_epu16_mask(cutting, pieces, cutNumber)) {
            _mm512_storeu_si512(cuts + cutCount, _mm512_maskz_compress_epi16(cutting, cut));
            cutCount += PopCount(cutting);
            cut = _mm512_add_epi16(cut, pieceLength);
            cutNumber = _mm512_add_epi16(cutNumber, one);
        }
    }
    for (std::size_t k = 0; k < cutCount; ++k)
        scratch.pieceStarts[cuts[k] / GROUP_BYTES] |= std::uint64_t{1} << (cuts[k] % GROUP_BYTES);

    // 3. The empty pieces up to the last newline, and the measured lines.
    const EmptyPieces empty = FindEmptyPieces(scratch, tail, counts);

    // 4. Behind the last newline: the whole pieces of a long line, and the
    // input's last bytes as one more piece (the bytes behind the block are
    // spaces, so visibleBefore counts to its end).
    Count cutLines = static_cast<Count>(cutCount) - empty.cutPieces;
    std::size_t start = tail;
    unsigned visibleAtStart = VisibleBytesBefore(scratch, start);
    CutLongLine(scratch, &start, &visibleAtStart, length, MAX_PIECE_LENGTH, &cutLines);
    if (last && start < length) {
        cutLines += static_cast<Count>(visibleBefore != visibleAtStart);
        start = length;
    }
    counts.lines += static_cast<Count>(newlines) + cutLines;
    counts.blankLines += empty.linePieces;
    return start;
}

}  // namespace textfilecheck

#endif
