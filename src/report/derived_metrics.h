// Every figure of the report that is not a counter of the record: the sums,
// pair counts and fractions computed from a filled record, and the reading
// level. The report writer only formats what this computes.
#ifndef TEXTFILECHECK_REPORT_DERIVED_METRICS_H
#define TEXTFILECHECK_REPORT_DERIVED_METRICS_H

#include "report/report_fields.h"
#include "text_statistics.h"

namespace textfilecheck {

struct DerivedMetrics {
    // Counts made of the record's counters.
    Count nonBlankLines;        // totalLines - blankLines
    Count letters;              // upperCount + lowerCount
    Count vowelsAndConsonants;  // vowelCount + consonantCount
    Count parenthesisPairs;     // the smaller of the ( and ) counts
    Count bracketPairs;         // the smaller of the [ and ] counts
    Count bracePairs;           // the smaller of the { and } counts
    Count totalBracketPairs;    // bracketCount / 2, rounded down

    // Fractions: each divides by a counter and is 0.0 when that counter is 0.
    double averageWordLength;
    double averageLineLength;  // visible characters per non-blank line
    double wordsPerLine;       // per non-blank line
    double wordsPerSentence;
    double averageSentenceLength;
    double readingEase;  // Flesch Reading Ease, vowels for syllables, 0 to 100
    double spacesPerTab;
    double vocabularyDiversity;
    double uppercasePercentage;
    double lowercasePercentage;
    double vowelPercentage;
    double consonantPercentage;
    double vowelConsonantRatio;
    double topCharPercentages[RANKING_SIZE];  // of totalCharsWithSpaces, per ranked slot; 0.0 in an empty slot
};

DerivedMetrics ComputeDerivedMetrics(const TextStatistics& stats);

// The first level, best first, whose threshold the score reaches; decided
// on the unrounded score: 89.996 prints as 90.00 but is Easy.
ReadingLevel ClassifyReadingLevel(double readingEase);

}  // namespace textfilecheck

#endif
