#include "scan/piece_lines.h"

namespace textfilecheck {

void DropBehindNul(const unsigned char* bytes, BlockScratch& scratch, std::size_t pieces) {
    std::size_t start = 0;
    for (std::size_t piece = 0; piece < pieces; ++piece) {
        const std::size_t end = scratch.pieceEnds[piece];
        for (std::size_t position = start; position < end; ++position) {
            if (!BitAt(scratch.masks, &ClassMasks::nul, position)) continue;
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

}  // namespace textfilecheck
