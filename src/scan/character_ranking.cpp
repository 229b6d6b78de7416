#include "scan/character_ranking.h"

#include "scan/character_classes.h"

namespace textfilecheck {

void RankCharacters(TextStatistics& stats) {
    for (int slot = 0; slot < RANKING_SIZE; ++slot) {
        stats.topChars[slot] = -1;
        stats.topCharCounts[slot] = 0;
    }
    stats.rankedChars = 0;

    // Values are visited in ascending order and a character only goes in
    // front of strictly smaller counts, so equal counts keep the lower byte
    // value first.
    for (int value = 0; value < BYTE_VALUES; ++value) {
        const Count count = stats.charFrequency[value];
        if (count <= 0 || IsAsciiSpace(static_cast<unsigned char>(value))) continue;
        int slot = 0;
        while (slot < RANKING_SIZE && stats.topCharCounts[slot] >= count) ++slot;
        if (slot == RANKING_SIZE) continue;
        for (int later = RANKING_SIZE - 1; later > slot; --later) {
            stats.topChars[later] = stats.topChars[later - 1];
            stats.topCharCounts[later] = stats.topCharCounts[later - 1];
        }
        stats.topChars[slot] = value;
        stats.topCharCounts[slot] = count;
        if (stats.rankedChars < RANKING_SIZE) ++stats.rankedChars;
    }
}

}  // namespace textfilecheck
