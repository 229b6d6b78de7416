#include "scan/byte_histogram.h"

#include <algorithm>
#include <cstring>

namespace textfilecheck {

void CountBytesIntoTables(const unsigned char* bytes, std::size_t length, ByteTables& tables) {
    // Sixteen bytes a round over the four tables, so that the loop's own
    // instructions are few against the increments.
    std::size_t position = 0;
    for (; position + 16 <= length; position += 16)
        for (std::size_t k = 0; k < 16; k += 4) {
            ++tables[0][bytes[position + k]];
            ++tables[1][bytes[position + k + 1]];
            ++tables[2][bytes[position + k + 2]];
            ++tables[3][bytes[position + k + 3]];
        }
    for (; position < length; ++position) ++tables[0][bytes[position]];
}

void TakeByteTables(ByteTables& tables, ByteTotals& totals, RangeCounts& held) {
    for (std::size_t range = 0; range < BYTE_RANGES; ++range) {
        std::uint32_t inRange = 0;
        for (std::size_t value = range * RANGE_VALUES; value < (range + 1) * RANGE_VALUES; ++value) {
            const std::uint32_t block = tables[0][value] + tables[1][value] + tables[2][value] + tables[3][value];
            totals[value] += block;
            inRange += block;
        }
        held[range] += inRange;
    }
    std::memset(tables, 0, sizeof tables);
}

void TakeByteTables(ByteTables& tables, ByteTotals& totals) {
    RangeCounts unused = {};
    TakeByteTables(tables, totals, unused);
}

void ResetByteRanges(ByteRanges& ranges) { ranges = ByteRanges{}; }

void ChooseByteRanges(const RangeCounts& held, std::size_t length, bool pairs, ByteRanges& ranges) {
    // The largest first, so that the most bytes are counted in registers
    // where more ranges than MOST_COUNTED_RANGES reach the share.
    const Count least = std::max<Count>(1, static_cast<Count>(length / RANGE_SHARE_DIVISOR));
    bool chosen[BYTE_RANGES] = {};
    Count inRanges = 0;
    ranges.count = 0;
    while (ranges.count < MOST_COUNTED_RANGES) {
        std::size_t largest = BYTE_RANGES;
        for (std::size_t range = 0; range < BYTE_RANGES; ++range)
            if (!chosen[range] && held[range] >= least && (largest == BYTE_RANGES || held[range] > held[largest]))
                largest = range;
        if (largest == BYTE_RANGES) break;
        chosen[largest] = true;
        ranges.firsts[ranges.count++] = static_cast<std::uint8_t>(largest * RANGE_VALUES);
        inRanges += held[largest];
    }
    if (pairs && RANGES_OVER_PAIRS_DENOMINATOR * inRanges < RANGES_OVER_PAIRS_NUMERATOR * static_cast<Count>(length))
        ranges.count = 0;
    ranges.pairBlocksLeft = ranges.count == 0 && pairs ? BLOCKS_BY_PAIRS_BETWEEN_CHOICES : 0;
}

void ClearBytePairs(BytePairCounts& table) {
    table.sinceFold = 0;
    table.counting = false;
}

void CountBytePairs(const unsigned char* bytes, std::size_t length, BytePairCounts& table, ByteTotals& totals) {
    if (!table.counting) {
        std::memset(table.pairs, 0, sizeof table.pairs);
        table.counting = true;
    }
    // Thirty-two bytes a round, so that the loop's own instructions are few
    // against the sixteen increments.
    std::size_t position = 0;
    for (; position + 32 <= length; position += 32)
        for (std::size_t k = 0; k < 32; k += 2) {
            std::uint16_t pair;
            std::memcpy(&pair, bytes + position + k, sizeof pair);
            ++table.pairs[pair];
        }
    for (; position + 2 <= length; position += 2) {
        std::uint16_t pair;
        std::memcpy(&pair, bytes + position, sizeof pair);
        ++table.pairs[pair];
    }
    if (position < length) ++totals[bytes[position]];
    table.sinceFold += length / 2;
}

void FoldBytePairs(BytePairCounts& table, ByteTotals& totals) {
    if (!table.counting) return;  // nothing counted since it was cleared
    // Row high holds the pairs whose value has high as its upper byte; each
    // count of the row goes to its lower byte, and their sum to high.
    for (std::size_t high = 0; high < BYTE_VALUES; ++high) {
        const std::uint32_t* row = table.pairs + high * BYTE_VALUES;
        Count rowSum = 0;
        for (std::size_t low = 0; low < BYTE_VALUES; ++low) {
            rowSum += row[low];
            totals[low] += row[low];
        }
        totals[high] += rowSum;
    }
    ClearBytePairs(table);
}

}  // namespace textfilecheck
