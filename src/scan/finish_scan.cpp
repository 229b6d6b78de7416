#include "scan/finish_scan.h"

#include <algorithm>

#include "scan/character_classes.h"
#include "scan/character_ranking.h"
#include "scan/counted_marks.h"

namespace textfilecheck {

namespace {

void AddMarks(TextStatistics& stats, unsigned char byte, Count count) {
    for (const CountedMark& mark : COUNTED_MARKS)
        if (mark.byte == byte) stats.*mark.counter += count;
}

// Turns the counts of examined bytes into the record's class counters and
// the histogram of visible bytes.
void CountByteClasses(const ScanCounts& counts, TextStatistics& stats) {
    for (int value = 0; value < BYTE_VALUES; ++value) {
        const Count count = counts.bytes[value];
        if (count == 0) continue;
        const auto byte = static_cast<unsigned char>(value);
        const ByteClass byteClass = BYTE_CLASSES[byte];
        stats.totalCharsWithSpaces += count;
        if (byteClass == ByteClass::Whitespace) {
            stats.whitespaceCount += count;
            (byte == '\t' ? stats.tabCount : stats.spaceCount) += count;
        }
        if (!IsVisibleClass(byteClass)) continue;
        stats.totalChars += count;
        stats.charFrequency[value] += count;
        switch (byteClass) {
        case ByteClass::Letter:
            stats.wordChars += count;
            (IsAsciiUpper(byte) ? stats.upperCount : stats.lowerCount) += count;
            if (IsVowel(byte)) stats.vowelCount += count;
            else if (IsConsonant(byte)) stats.consonantCount += count;
            break;
        case ByteClass::Digit:
            stats.wordChars += count;
            stats.digitCount += count;
            break;
        case ByteClass::Apostrophe:
        case ByteClass::Punctuation:
            stats.specialCount += count;
            AddMarks(stats, byte, count);
            break;
        default: stats.specialCount += count; break;
        }
    }
}

// Adds what the scan counted to the record: the sums, minima and maxima, and
// the class counters from the byte histogram.
void AddCounts(const ScanCounts& counts, TextStatistics& stats) {
    stats.totalLines += counts.lines;
    stats.blankLines += counts.blankLines;
    stats.longestLine = std::max(stats.longestLine, counts.longestLine);
    stats.shortestLine = std::min(stats.shortestLine, counts.shortestLine);
    stats.totalWords += counts.words;
    stats.longestWord = std::max(stats.longestWord, counts.longestWord);
    stats.contractionCount += counts.contractions;
    CountByteClasses(counts, stats);
}

}  // namespace

void FinishScan(const ScanCounts& counts, const WordList& list, TextStatistics& stats) {
    AddCounts(counts, stats);
    StoreWordList(list, stats);
    stats.totalSentences = stats.periodCount + stats.questionCount + stats.exclamationCount;
    stats.bracketCount = stats.openParenCount + stats.closeParenCount + stats.openBracketCount +
                         stats.closeBracketCount + stats.openBraceCount + stats.closeBraceCount;
    if (stats.totalLines > stats.blankLines) stats.totalParagraphs = stats.blankLines + 1;
    if (stats.totalSentences == 0 && stats.totalWords > 0) stats.totalSentences = 1;
    if (stats.shortestLine == SHORTEST_LINE_START) stats.shortestLine = 0;
    // The record's start value 20 is itself a possible length, so the
    // shortest word is kept in the counts, against no start value at all;
    // every word with a length also raised longestWord above 0.
    stats.shortestWord = stats.longestWord > 0 ? counts.shortestWord : 0;
    RankCharacters(stats);
}

}  // namespace textfilecheck
