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

Count Smaller(Count a, Count b) { return a < b ? a : b; }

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
    DerivedMetrics metrics{};
    metrics.nonBlankLines = stats.totalLines - stats.blankLines;
    metrics.letters = stats.upperCount + stats.lowerCount;
    metrics.vowelsAndConsonants = stats.vowelCount + stats.consonantCount;
    metrics.parenthesisPairs = Smaller(stats.openParenCount, stats.closeParenCount);
    metrics.bracketPairs = Smaller(stats.openBracketCount, stats.closeBracketCount);
    metrics.bracePairs = Smaller(stats.openBraceCount, stats.closeBraceCount);
    metrics.totalBracketPairs = stats.bracketCount / 2;

    metrics.averageWordLength = Quotient(stats.wordChars, stats.totalWords);
    metrics.averageLineLength = Quotient(stats.totalChars, metrics.nonBlankLines);
    metrics.wordsPerLine = Quotient(stats.totalWords, metrics.nonBlankLines);
    metrics.wordsPerSentence = Quotient(stats.totalWords, stats.totalSentences);
    metrics.averageSentenceLength = Quotient(stats.totalCharsWithSpaces, stats.totalSentences);
    metrics.readingEase = ReadingEase(stats, metrics.wordsPerSentence);
    metrics.spacesPerTab = Quotient(stats.spaceCount, stats.tabCount);
    metrics.vocabularyDiversity = Percentage(stats.uniqueWords, stats.totalWords);
    metrics.uppercasePercentage = Percentage(stats.upperCount, metrics.letters);
    metrics.lowercasePercentage = Percentage(stats.lowerCount, metrics.letters);
    metrics.vowelPercentage = Percentage(stats.vowelCount, metrics.vowelsAndConsonants);
    metrics.consonantPercentage = Percentage(stats.consonantCount, metrics.vowelsAndConsonants);
    // Guarded by its own divisor: a text whose only letters are vowels gets
    // 0.000 rather than a division by zero.
    metrics.vowelConsonantRatio = Quotient(stats.vowelCount, stats.consonantCount);
    // Every ranked byte is also counted in totalCharsWithSpaces, so a ranked
    // slot never divides by 0.
    for (int slot = 0; slot < stats.rankedChars && slot < RANKING_SIZE; ++slot)
        metrics.topCharPercentages[slot] = Percentage(stats.topCharCounts[slot], stats.totalCharsWithSpaces);
    return metrics;
}

ReadingLevel ClassifyReadingLevel(double readingEase) {
    for (int level = 0; level + 1 < READING_LEVEL_COUNT; ++level)
        if (readingEase >= READING_LEVELS[level].threshold) return static_cast<ReadingLevel>(level);
    return static_cast<ReadingLevel>(READING_LEVEL_COUNT - 1);
}

}  // namespace textfilecheck
