// The one record that an analysis run fills (scan side) and reads (report
// side), with the limits that shape it.
#ifndef TEXTFILECHECK_ENTRY_TEXT_STATISTICS_H
#define TEXTFILECHECK_ENTRY_TEXT_STATISTICS_H

#include <cstdint>

namespace textfilecheck {

// Counters are 64-bit so that inputs beyond 2 GiB still get exact figures and
// no count can overflow.
using Count = std::int64_t;

constexpr int LINE_BUFFER_SIZE = 80;       // a piece is at most 79 bytes and a NUL
constexpr int MAX_WORD_LENGTH = 19;        // characters of a word that are stored
constexpr int WORD_TABLE_CAPACITY = 1000;  // distinct words kept
constexpr int RANKING_SIZE = 10;           // slots of the character ranking
constexpr int BYTE_VALUES = 256;

struct WordEntry {
    char text[MAX_WORD_LENGTH + 1];  // zero-terminated, 1 to 19 characters
    Count count;                     // occurrences, at least 1 in a used slot
};

struct TextStatistics {
    Count totalLines;
    Count totalWords;
    Count totalChars;            // neither newline nor whitespace
    Count totalCharsWithSpaces;  // every byte examined, newlines included
    Count totalSentences;
    Count totalParagraphs;
    Count digitCount;
    Count vowelCount;
    Count consonantCount;
    Count whitespaceCount;  // whitespace other than the newline
    Count specialCount;     // visible bytes that are no letter or digit
    Count upperCount;
    Count lowerCount;
    Count longestLine;
    Count shortestLine;  // starts at LINE_BUFFER_SIZE
    Count wordChars;     // letters and digits
    Count blankLines;
    Count periodCount;
    Count commaCount;
    Count semicolonCount;
    Count colonCount;
    Count questionCount;
    Count exclamationCount;
    Count apostropheCount;
    Count quoteCount;
    Count hyphenCount;
    Count openParenCount;
    Count closeParenCount;
    Count openBracketCount;
    Count closeBracketCount;
    Count openBraceCount;
    Count closeBraceCount;
    Count longestWord;
    Count shortestWord;      // starts at MAX_WORD_LENGTH + 1
    Count contractionCount;  // apostrophes met inside a word
    Count tabCount;
    Count spaceCount;    // whitespace other than tab and newline
    Count bracketCount;  // the six bracket characters together

    WordEntry words[WORD_TABLE_CAPACITY];  // first uniqueWords in first-seen order
    Count uniqueWords;

    Count charFrequency[BYTE_VALUES];  // visible bytes by unsigned value
    int topChars[RANKING_SIZE];        // ranked byte values, -1 for an empty slot
    Count topCharCounts[RANKING_SIZE];
    int rankedChars;
};

// Sets every counter, the histogram and the ranking to their start values. The word entries are left alone but for the first, which
// is zeroed (the word table's first probe reads it even while the table is
// empty): uniqueWords = 0 marks them all free, and the word table overwrites
// an entry before it is used, so a reset costs the same whatever they held.
void ResetStatistics(TextStatistics& stats);

}  // namespace textfilecheck

#endif
