#include "scan/word_runs.h"

#include <cstdint>
#include <cstring>

namespace textfilecheck {

std::size_t LongRunLength(const std::uint64_t* endBits, std::size_t start) {
    std::size_t end = start + BITS_FROM_WIDTH - 1;
    while (((endBits[end / GROUP_BYTES] >> (end % GROUP_BYTES)) & 1u) == 0) ++end;
    return end - start;
}

namespace {

// The start of the run that holds the word byte at position: the last start
// bit at or before it, plain or mixed. A run is at most one piece long, so
// it starts in the position's group or one of the two before.
std::size_t RunStartAt(const BlockScratch& scratch, std::size_t position) {
    std::size_t group = position / GROUP_BYTES;
    std::uint64_t starts =
        (scratch.startBits[group] | scratch.mixedStartBits[group]) & LowBits(position % GROUP_BYTES + 1);
    while (starts == 0) {
        --group;
        starts = scratch.startBits[group] | scratch.mixedStartBits[group];
    }
    return group * GROUP_BYTES + 63 - LeadingZeros(starts);
}

void MarkMixed(BlockScratch& scratch, std::size_t start) {
    const std::uint64_t startBit = std::uint64_t{1} << (start % GROUP_BYTES);
    scratch.startBits[start / GROUP_BYTES] &= ~startBit;
    scratch.mixedStartBits[start / GROUP_BYTES] |= startBit;
}

// The first group from from on that otherGroups marks, or a number past
// every group.
std::size_t NextMarkedGroup(const OtherGroups& otherGroups, std::size_t from) {
    std::size_t word = from / 64;
    if (word >= OTHER_GROUP_WORDS) return SIZE_MAX;
    std::uint64_t marks = otherGroups[word] & ~LowBits(from % 64);
    while (marks == 0) {
        if (++word == OTHER_GROUP_WORDS) return SIZE_MAX;
        marks = otherGroups[word];
    }
    return word * 64 + TrailingZeros(marks);
}

}  // namespace

// The mixed runs come from one sum per group: the run bytes, the first byte
// of a run at a piece start left out so that runs never touch, plus their
// "other" bits, an "other" first byte of such a run as a bit at the byte
// behind it. An added bit carries up to the bit behind its run's last byte,
// the run's end, and no further (a run that was only that first byte has
// its end right there), while a run without one adds nothing: the sum's
// bits outside the run bytes are the mixed runs' ends. The start of each is
// the last start bit before its end. The groups without an "other" byte
// that no carry reaches keep their run ends and have no mixed run, so the
// sum visits only the groups marked in otherGroups and, while a carry goes
// on, the groups behind them: no branch per group on whether it holds one.
void SetMixedRunsApart(BlockScratch& scratch, std::size_t complete, const OtherGroups& otherGroups) {
    const std::size_t lastGroup = complete / GROUP_BYTES;
    std::uint64_t sumCarry = 0;         // carried out of the group before's sum
    std::uint64_t firstOtherCarry = 0;  // an "other" first byte at the group before's last byte
    for (std::size_t group = NextMarkedGroup(otherGroups, 0); group <= lastGroup;) {
        const std::uint64_t others = scratch.otherBits[group];
        const std::uint64_t inside = group < lastGroup ? ~std::uint64_t{0} : LowBits(complete % GROUP_BYTES);
        const std::uint64_t pieceStart = scratch.pieceStarts[group];
        const std::uint64_t inner = scratch.masks[group].word & inside & ~pieceStart;
        const std::uint64_t firstOthers = others & pieceStart;
        const std::uint64_t behindFirstOthers = (firstOthers << 1) | firstOtherCarry;
        firstOtherCarry = firstOthers >> 63;
        const std::uint64_t partial = inner + (others & ~pieceStart);
        const std::uint64_t partialWithFirsts = partial + behindFirstOthers;
        const std::uint64_t sum = partialWithFirsts + sumCarry;
        sumCarry = static_cast<std::uint64_t>(partial < inner) +
                   static_cast<std::uint64_t>(partialWithFirsts < partial) +
                   static_cast<std::uint64_t>(sum < partialWithFirsts);
        std::uint64_t mixedEnds = sum & ~inner;
        scratch.plainEndBits[group] = scratch.endBits[group] & ~mixedEnds;
        for (; mixedEnds != 0; mixedEnds &= mixedEnds - 1)
            MarkMixed(scratch, RunStartAt(scratch, group * GROUP_BYTES + TrailingZeros(mixedEnds) - 1));
        group = (sumCarry | firstOtherCarry) != 0 ? group + 1 : NextMarkedGroup(otherGroups, group + 1);
    }
}

void TakeSeenLengths(BlockScratch& scratch, ScanCounts& counts) {
    std::uint64_t seen = 0;
    for (std::size_t length = 0; length < SEEN_LENGTHS; ++length)
        seen |= std::uint64_t{scratch.seenLengths[length]} << length;
    if (seen == 0) return;
    std::memset(scratch.seenLengths, 0, sizeof scratch.seenLengths);
    counts.longestWord = std::max(counts.longestWord, static_cast<Count>(63 - LeadingZeros(seen)));
    counts.shortestWord = std::min(counts.shortestWord, static_cast<Count>(TrailingZeros(seen)));
}

}  // namespace textfilecheck
