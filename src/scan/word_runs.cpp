#include "scan/word_runs.h"

#include <cstring>

namespace textfilecheck {

std::size_t LongRunLength(const std::uint64_t* endBits, std::size_t start) {
    std::size_t end = start + BITS_FROM_WIDTH - 1;
    while (((endBits[end / GROUP_BYTES] >> (end % GROUP_BYTES)) & 1u) == 0) ++end;
    return end - start;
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
