/*
 * Brings the statistics record to its start state. Both ways of running an analysis do this before
 * they open the input, because a new block's memory is not cleared.
 */
#include "entry/text_statistics.h"

#include <cstring>

namespace textfilecheck {

void ResetStatistics(TextStatistics& stats) {
    // A counter missing from this list would keep whatever the memory held. The two minimums are
    // left out because they do not start at zero.
    Count* const counters[] = {
        &stats.totalLines,        &stats.totalWords,       &stats.totalChars,      &stats.totalCharsWithSpaces,
        &stats.totalSentences,    &stats.totalParagraphs,  &stats.digitCount,      &stats.vowelCount,
        &stats.consonantCount,    &stats.whitespaceCount,  &stats.specialCount,    &stats.upperCount,
        &stats.lowerCount,        &stats.longestLine,      &stats.wordChars,       &stats.blankLines,
        &stats.periodCount,       &stats.commaCount,       &stats.semicolonCount,  &stats.colonCount,
        &stats.questionCount,     &stats.exclamationCount, &stats.apostropheCount, &stats.quoteCount,
        &stats.hyphenCount,       &stats.openParenCount,   &stats.closeParenCount, &stats.openBracketCount,
        &stats.closeBracketCount, &stats.openBraceCount,   &stats.closeBraceCount, &stats.longestWord,
        &stats.contractionCount,  &stats.tabCount,         &stats.spaceCount,      &stats.bracketCount,
        &stats.uniqueWords,
    };
    for (Count* counter : counters) *counter = 0;
    // Minimums start one above the largest length: 80 against a piece of at most 79 bytes, 20
    // against a stored word of at most 19 characters.
    stats.shortestLine = LINE_BUFFER_SIZE;
    stats.shortestWord = MAX_WORD_LENGTH + 1;
    stats.rankedChars = 0;
    // The word table's first probe reads entry 0 even while no word is
    // stored (and adds 0 to it), so that one entry starts out defined.
    std::memset(&stats.words[0], 0, sizeof stats.words[0]);
    std::memset(stats.charFrequency, 0, sizeof stats.charFrequency);
    std::memset(stats.topChars, 0, sizeof stats.topChars);
    std::memset(stats.topCharCounts, 0, sizeof stats.topCharCounts);
}

}  // namespace textfilecheck
