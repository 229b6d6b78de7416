/*
 * Starts and merges the counts of stretches; ResetCounts must come first, as its values are the
 * ones a merge leaves unchanged.
 */
#include "scan/scan_counts.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace textfilecheck {

void ResetCounts(ScanCounts& counts) {
    std::memset(&counts, 0, sizeof counts);
    counts.shortestLine = SHORTEST_LINE_START;
    // Left at 0, the minimum would stay 0: from the largest Count, a first word of 3 letters gives
    // 3.
    counts.shortestWord = std::numeric_limits<Count>::max();
}

void MergeCounts(const ScanCounts& from, ScanCounts& into) {
    into.lines += from.lines;
    into.blankLines += from.blankLines;
    into.longestLine = std::max(into.longestLine, from.longestLine);
    into.shortestLine = std::min(into.shortestLine, from.shortestLine);
    into.words += from.words;
    into.longestWord = std::max(into.longestWord, from.longestWord);
    into.shortestWord = std::min(into.shortestWord, from.shortestWord);
    into.contractions += from.contractions;
    for (int value = 0; value < BYTE_VALUES; ++value) into.bytes[value] += from.bytes[value];
}

}  // namespace textfilecheck
