// The one record that an analysis run fills (scan side) and reads (report
// side), with the limits that shape it. It holds only what the report reads;
// the scanner's own working state (read buffer, word index, byte counts)
// lives in its workspace.
#ifndef TEXTFILECHECK_TEXT_STATISTICS_H
#define TEXTFILECHECK_TEXT_STATISTICS_H

#include <cstdint>

namespace textfilecheck {

// Counters are 64-bit so that inputs beyond 2 GiB still get exact figures and
// no count can overflow.
using Count = std::int64_t;

constexpr int MAX_WORD_LENGTH = 19;        // characters of a word that are stored
constexpr int WORD_TABLE_CAPACITY = 1000;  // distinct words kept
constexpr int RANKING_SIZE = 10;           // slots of the character ranking
constexpr int BYTE_VALUES = 256;

// The start values of the two "shortest" fields: above every length they can
// take. 80 is the size of the line buffer that reads a piece.
constexpr Count SHORTEST_LINE_START = 80;
constexpr Count SHORTEST_WORD_START = MAX_WORD_LENGTH + 1;

struct WordEntry {
    char text[MAX_WORD_LENGTH + 1];  // zero-terminated, 1 to 19 characters
    Count count;                     // occurrences, at least 1 in a used slot
};

struct TextStatistics {
    Count totalLines = 0;
    Count totalWords = 0;
    Count totalChars = 0;            // neither newline nor whitespace
    Count totalCharsWithSpaces = 0;  // every byte examined, newlines included
    Count totalSentences = 0;
    Count totalParagraphs = 0;
    Count digitCount = 0;
    Count vowelCount = 0;
    Count consonantCount = 0;
    Count whitespaceCount = 0;  // whitespace other than the newline
    Count specialCount = 0;     // visible bytes that are no letter or digit
    Count upperCount = 0;
    Count lowerCount = 0;
    Count longestLine = 0;
    Count shortestLine = SHORTEST_LINE_START;  // above every line until a line lowers it
    Count wordChars = 0;                       // letters and digits
    Count blankLines = 0;
    Count periodCount = 0;
    Count commaCount = 0;
    Count semicolonCount = 0;
    Count colonCount = 0;
    Count questionCount = 0;
    Count exclamationCount = 0;
    Count apostropheCount = 0;
    Count quoteCount = 0;
    Count hyphenCount = 0;
    Count openParenCount = 0;
    Count closeParenCount = 0;
    Count openBracketCount = 0;
    Count closeBracketCount = 0;
    Count openBraceCount = 0;
    Count closeBraceCount = 0;
    Count longestWord = 0;
    Count shortestWord = SHORTEST_WORD_START;  // the shortest word that has a length
    Count contractionCount = 0;                // apostrophes met inside a word
    Count tabCount = 0;
    Count spaceCount = 0;    // whitespace other than tab and newline
    Count bracketCount = 0;  // the six bracket characters together

    WordEntry words[WORD_TABLE_CAPACITY] = {};  // first uniqueWords in first-seen order
    Count uniqueWords = 0;

    Count charFrequency[BYTE_VALUES] = {};  // visible bytes by unsigned value
    int topChars[RANKING_SIZE] = {};        // ranked byte values, -1 for an empty slot
    Count topCharCounts[RANKING_SIZE] = {};
    int rankedChars = 0;
};

// Gives every field its start value, the one written beside it above: the
// record is constructed anew in place, so no field can be left out of a
// reset, and no copy of the record is ever made on the stack.
void ResetStatistics(TextStatistics& stats);

}  // namespace textfilecheck

#endif
