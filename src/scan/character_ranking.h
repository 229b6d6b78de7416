// The ten most frequent visible characters, ranked from the byte histogram.
#ifndef TEXTFILECHECK_SCAN_CHARACTER_RANKING_H
#define TEXTFILECHECK_SCAN_CHARACTER_RANKING_H

#include "text_statistics.h"

namespace textfilecheck {

// Rebuilds topChars, topCharCounts and rankedChars from charFrequency: most
// frequent first, ties to the lower byte value, whitespace never ranked.
void RankCharacters(TextStatistics& stats);

}  // namespace textfilecheck

#endif
