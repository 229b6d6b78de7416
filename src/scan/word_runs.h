// Word runs: where a block's words start and end, found in its word mask as
// a whole, and how long each one is.
#ifndef TEXTFILECHECK_SCAN_WORD_RUNS_H
#define TEXTFILECHECK_SCAN_WORD_RUNS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "scan/bit_helpers.h"
#include "scan/block_scratch.h"
#include "scan/scan_counts.h"

namespace textfilecheck {

// The groups of a block that hold an "other" byte, one bit each.
constexpr std::size_t OTHER_GROUP_WORDS = (BLOCK_GROUPS + 63) / 64;
using OtherGroups = std::uint64_t[OTHER_GROUP_WORDS];

// Sets the block's mixed runs apart (see ListWordRuns), for a block with
// an "other" byte in its first complete bytes, in the groups otherGroups
// marks and those that a run carries into from one of them; plainEndBits
// and mixedStartBits are already endBits and 0 (word_runs.cpp).
void SetMixedRunsApart(BlockScratch& scratch, std::size_t complete, const OtherGroups& otherGroups);

// The runs of word bytes in the first complete bytes, as a mask array of
// start bits, listed as positions too when LIST_STARTS is set, and a mask
// array of end bits (a bit at the position behind each run's last byte: the
// word loops find a run's end with one bit search from its start, cheaper
// than a second list), and the contractions; returns how many runs. A run
// ends at a piece start; an apostrophe there follows a word byte of the
// piece before, so it ends no word. The "other" bytes are copied out into a
// mask array of their own for the word loops. With SET_MIXED_APART, in a
// block that holds one, the runs that hold one (the mixed runs) are then
// moved from the start bits to mixedStartBits, and their ends left out of
// plainEndBits, so that the batches cut the plain runs without a look at
// their "other" bits and count the mixed ones aside; scratch.mixedRuns says
// whether the block has them.
template <bool LIST_STARTS, bool SET_MIXED_APART>
TEXTFILECHECK_INLINE std::size_t ListWordRuns(BlockScratch& scratch, std::size_t complete, ScanCounts& counts) {
    const std::size_t lastGroup = complete / GROUP_BYTES;
    std::uint64_t carry = 0;  // the last word bit of the group before
    std::size_t starts = 0;
    Count contractions = 0;
    std::uint64_t anyOther = 0;
    OtherGroups otherGroups = {};
    std::uint64_t otherGroupBits = 0;  // those of the word of otherGroups that group is in
    for (std::size_t group = 0; group <= lastGroup; ++group) {
        const ClassMasks& masks = scratch.masks[group];
        const std::uint64_t inside = group < lastGroup ? ~std::uint64_t{0} : LowBits(complete % GROUP_BYTES);
        const std::uint64_t word = masks.word & inside;
        const std::uint64_t pieceStart = scratch.pieceStarts[group];
        const std::uint64_t behindWord = (word << 1) | carry;  // bit k: byte k - 1 is a word byte
        carry = word >> 63;
        const std::uint64_t runStarts = word & (~behindWord | pieceStart);
        const std::uint64_t runEnds = behindWord & (~word | pieceStart);
        contractions += PopCount(behindWord & masks.apostrophe & inside & ~pieceStart);
        const std::uint64_t others = masks.other & inside;
        anyOther |= others;
        scratch.otherBits[group] = others;
        scratch.endBits[group] = runEnds;
        scratch.startBits[group] = runStarts;
        if (SET_MIXED_APART) {
            // As SetMixedRunsApart leaves every group without a mixed run.
            scratch.plainEndBits[group] = runEnds;
            scratch.mixedStartBits[group] = 0;
            otherGroupBits |= static_cast<std::uint64_t>(others != 0) << (group % 64);
            if (group % 64 == 63 || group == lastGroup) {
                otherGroups[group / 64] = otherGroupBits;
                otherGroupBits = 0;
            }
        }
        if (LIST_STARTS) starts += ListBits(runStarts, group * GROUP_BYTES, scratch.wordStarts + starts);
        else starts += PopCount(runStarts);
    }
    for (std::size_t group = lastGroup + 1; group <= lastGroup + 2; ++group) {
        scratch.otherBits[group] = 0;
        scratch.endBits[group] = 0;
        if (SET_MIXED_APART) scratch.plainEndBits[group] = 0;
    }
    if (SET_MIXED_APART) {
        scratch.mixedRuns = anyOther != 0;
        if (scratch.mixedRuns) SetMixedRunsApart(scratch, complete, otherGroups);
    }
    counts.contractions += contractions;
    counts.words += static_cast<Count>(starts);
    return starts;
}

// The length of the word run that starts at start: the distance to the first
// end bit behind it. The window from start holds BITS_FROM_WIDTH bits; a
// guard bit at its last one stops the search for the rare run that long,
// which is measured again bit by bit (a run is at most one piece long).
std::size_t LongRunLength(const std::uint64_t* endBits, std::size_t start);

// LONG_RUN stands for a run of at least that length, which only the word
// loop's slow way measures (LongRunLength): so the loop's one test of the
// length settles both whether a word fits the mask window and whether it
// is measured.
constexpr std::size_t LONG_RUN = BITS_FROM_WIDTH - 1;

TEXTFILECHECK_INLINE std::size_t RunLengthUpToLong(const std::uint64_t* endBits, std::size_t start) {
    constexpr std::uint64_t GUARD = std::uint64_t{1} << LONG_RUN;
    // Bit k of the window: an end at start + k. Bit 0 is cleared, as a run
    // is never empty and start may itself be the end of the run before.
    const std::uint64_t ends = BitsFrom(endBits, start) & ~std::uint64_t{1};
    return TrailingZeros(ends | GUARD);
}

static_assert(BITS_FROM_WIDTH < SEEN_LENGTHS, "a plain word's length has a byte in seenLengths");

// A mixed word's length into seenLengths, or straight into counts if it is
// longer than any plain word can be; 0 is no word with a length.
TEXTFILECHECK_INLINE void CountMixedLength(Count letters, BlockScratch& scratch, ScanCounts& counts) {
    if (letters == 0) return;
    if (letters < static_cast<Count>(SEEN_LENGTHS)) {
        scratch.seenLengths[letters] = 1;
        return;
    }
    counts.longestWord = std::max(counts.longestWord, letters);
    counts.shortestWord = std::min(counts.shortestWord, letters);
}

// The longest and shortest of the lengths marked in seenLengths, into
// counts; the marks are cleared for the next loop.
void TakeSeenLengths(BlockScratch& scratch, ScanCounts& counts);

// Whether the run at start, of shortLength (RunLengthUpToLong), is a plain
// word: no "other" byte, and short enough for a mask window. One test
// settles both: the "other" bits of the run's bytes, with a bit at the
// last byte a LONG_RUN would have, which only a run of LONG_RUN reaches.
TEXTFILECHECK_INLINE bool IsPlainWord(const BlockScratch& scratch, std::size_t start, std::size_t shortLength) {
    constexpr std::uint64_t LONG_RUN_MARK = std::uint64_t{1} << (LONG_RUN - 1);
    return ((BitsFrom(scratch.otherBits, start) | LONG_RUN_MARK) & LowBitsBelow64(shortLength)) == 0;
}

}  // namespace textfilecheck

#endif
