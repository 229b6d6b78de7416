#include "report/derived_metrics.h"

namespace textfilecheck {

namespace {

// Counters become doubles exactly (they stay far below 2^53); each quotient
// is one IEEE division, and a percentage multiplies by 100.0 before it
// divides, so every figure rounds the same way on every platform.
double Quotient(Count numerator, Count divisor) {
    return divisor > 0 ? static_cast<double>(numerator) / static_cast<double>(divisor) : 0.0;
}

double Percentage(Count part, Count whole) {
    return whole > 0 ? (static_cast<double>(part) * 100.0) / static_cast<double>(whole) : 0.0;
}

double ReadingEase(const TextStatistics& stats, double wordsPerSentence) {
    if (stats.totalWords <= 0 || stats.totalSentences <= 0) return 0.0;
    const double a = wordsPerSentence * 1.015;
    const double b = 206.835 - a;
    const double s = static_cast<double>(stats.vowelCount) / static_cast<double>(stats.totalWords);
    const double d = s * 84.6;
    double score = b - d;
    if (score > 100.0) score = 100.0;
    if (score < 0.0) score = 0.0;
    return score;
}

}  // namespace

DerivedMetrics ComputeDerivedMetrics(const TextStatistics& stats) {
    const Count nonBlankLines = stats.totalLines - stats.blankLines;
    const Count letters = stats.upperCount + stats.lowerCount;
    const Count vowelsAndConsonants = stats.vowelCount + stats.consonantCount;

    DerivedMetrics metrics{};
    metrics.averageWordLength = Quotient(stats.wordChars, stats.totalWords);
    metrics.averageLineLength = Quotient(stats.totalChars, nonBlankLines);
    metrics.wordsPerLine = Quotient(stats.totalWords, nonBlankLines);
    metrics.wordsPerSentence = Quotient(stats.totalWords, stats.totalSentences);
    metrics.averageSentenceLength = Quotient(stats.totalCharsWithSpaces, stats.totalSentences);
    metrics.readingEase = ReadingEase(stats, metrics.wordsPerSentence);
    metrics.spacesPerTab = Quotient(stats.spaceCount, stats.tabCount);
    metrics.vocabularyDiversity = Percentage(stats.uniqueWords, stats.totalWords);
    metrics.uppercasePercentage = Percentage(stats.upperCount, letters);
    metrics.lowercasePercentage = Percentage(stats.lowerCount, letters);
    metrics.vowelPercentage = Percentage(stats.vowelCount, vowelsAndConsonants);
    metrics.consonantPercentage = Percentage(stats.consonantCount, vowelsAndConsonants);
    // Guarded by its own divisor: a text whose only letters are vowels gets
    // 0.000 rather than a division by zero.
    metrics.vowelConsonantRatio = Quotient(stats.vowelCount, stats.consonantCount);
    return metrics;
}

ReadingLevel ClassifyReadingLevel(double readingEase) {
    if (readingEase >= 90.0) return ReadingLevel::VeryEasy;
    if (readingEase >= 80.0) return ReadingLevel::Easy;
    if (readingEase >= 70.0) return ReadingLevel::FairlyEasy;
    if (readingEase >= 60.0) return ReadingLevel::Standard;
    if (readingEase >= 50.0) return ReadingLevel::FairlyDifficult;
    if (readingEase >= 30.0) return ReadingLevel::Difficult;
    return ReadingLevel::VeryDifficult;
}

}  // namespace textfilecheck
