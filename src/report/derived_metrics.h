// Fractional values computed from a filled record, and the reading level.
#ifndef TEXTFILECHECK_REPORT_DERIVED_METRICS_H
#define TEXTFILECHECK_REPORT_DERIVED_METRICS_H

#include "text_statistics.h"

namespace textfilecheck {

// Every value divides by a counter and is 0.0 when that counter is 0.
struct DerivedMetrics {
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
};

enum class ReadingLevel {
    VeryEasy,
    Easy,
    FairlyEasy,
    Standard,
    FairlyDifficult,
    Difficult,
    VeryDifficult,
};

DerivedMetrics ComputeDerivedMetrics(const TextStatistics& stats);

// Decided on the unrounded score: 89.996 prints as 90.00 but is Easy.
ReadingLevel ClassifyReadingLevel(double readingEase);

}  // namespace textfilecheck

#endif
