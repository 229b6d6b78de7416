// Derived values, the readability score with its clamps, and the reading
// level thresholds, on records set up by hand.
#include <gtest/gtest.h>

#include <memory>

#include "report/derived_metrics.h"

namespace textfilecheck {
namespace {

// Checks ComputeDerivedMetrics and ClassifyReadingLevel against values worked out by hand, with no
// text scanned. Each record starts in Record(), which resets it and then puts 0 in the two
// shortest-length fields, and a test fills in just the counts its figures depend on. Exact
// comparison is used for counts, zeros and clear-cut quotients, and EXPECT_DOUBLE_EQ, which allows
// a few units in the last place, where rounding may differ.
std::unique_ptr<TextStatistics> Record() {
    auto stats = std::make_unique<TextStatistics>();
    ResetStatistics(*stats);
    stats->shortestLine = 0;
    stats->shortestWord = 0;
    return stats;
}

// All divisors are zero here, and each quotient must come out as 0. A 0/0 would give NaN, which
// equals nothing and so fails the comparison. The score of 0 then lands in the hardest level.
TEST(ComputeDerivedMetrics, EmptyRecordGivesZeroEverywhere) {
    const DerivedMetrics m = ComputeDerivedMetrics(*Record());
    for (double value :
         {m.averageWordLength, m.averageLineLength, m.wordsPerLine, m.wordsPerSentence, m.averageSentenceLength,
          m.readingEase, m.spacesPerTab, m.vocabularyDiversity, m.uppercasePercentage, m.lowercasePercentage,
          m.vowelPercentage, m.consonantPercentage, m.vowelConsonantRatio})
        EXPECT_EQ(value, 0.0);
    for (Count count : {m.nonBlankLines, m.letters, m.vowelsAndConsonants, m.parenthesisPairs, m.bracketPairs,
                        m.bracePairs, m.totalBracketPairs})
        EXPECT_EQ(count, 0);
    for (double share : m.topCharPercentages) EXPECT_EQ(share, 0.0);
    EXPECT_EQ(ClassifyReadingLevel(m.readingEase), ReadingLevel::VeryDifficult);
}

// Letters are 3 + 40 and vowels with consonants 17 + 26, both 43; non-blank lines are 9 - 2 = 7.
TEST(ComputeDerivedMetrics, SumsAndPairCounts) {
    auto stats = Record();
    stats->totalLines = 9;
    stats->blankLines = 2;
    stats->upperCount = 3;
    stats->lowerCount = 40;
    stats->vowelCount = 17;
    stats->consonantCount = 26;
    // Pairs are the smaller of the two counts, whichever side it is on.
    stats->openParenCount = 5;
    stats->closeParenCount = 2;
    stats->openBracketCount = 1;
    stats->closeBracketCount = 4;
    stats->openBraceCount = 3;
    stats->closeBraceCount = 3;
    // The total halves all six together (odd: rounded down), so it is not
    // the sum of the three pair counts: 7 + 8 + 6 = 21 brackets, 10 pairs.
    stats->bracketCount = 21;
    // The three pair counts are 2, 1 and 3, which add up to 6 and not to the total of 10.
    const DerivedMetrics m = ComputeDerivedMetrics(*stats);
    EXPECT_EQ(m.nonBlankLines, 7);
    EXPECT_EQ(m.letters, 43);
    EXPECT_EQ(m.vowelsAndConsonants, 43);
    EXPECT_EQ(m.parenthesisPairs, 2);
    EXPECT_EQ(m.bracketPairs, 1);
    EXPECT_EQ(m.bracePairs, 3);
    EXPECT_EQ(m.totalBracketPairs, 10);
}

// The divisor is totalCharsWithSpaces: 13700 / 161 is about 85.09 and 2300 / 161 about 14.29. The
// comparison is exact, so the order of multiplying and dividing matters.
TEST(ComputeDerivedMetrics, TopCharacterPercentagesOfEveryByteExamined) {
    auto stats = Record();
    stats->totalCharsWithSpaces = 161;
    stats->rankedChars = 2;
    stats->topChars[0] = 'a';
    stats->topCharCounts[0] = 137;
    stats->topChars[1] = 'A';
    stats->topCharCounts[1] = 23;
    const DerivedMetrics m = ComputeDerivedMetrics(*stats);
    // The count is multiplied by 100 before the division, as every
    // percentage of the report is.
    EXPECT_EQ(m.topCharPercentages[0], 137 * 100.0 / 161.0);
    EXPECT_EQ(m.topCharPercentages[1], 23 * 100.0 / 161.0);
    // Slots from rankedChars on hold no character and keep a share of 0.
    for (int slot = 2; slot < RANKING_SIZE; ++slot) EXPECT_EQ(m.topCharPercentages[slot], 0.0) << slot;
}

struct EaseCase {
    Count words, sentences, vowels;
    double expected;
};

// The score is 206.835 - 1.015 * words per sentence - 84.6 * vowels per word, held between 0 and
// 100. The third row gives 206.835 - 101.5 - 126.9 = -21.565, which becomes 0.
TEST(ComputeDerivedMetrics, ReadingEaseAndClamps) {
    const EaseCase cases[] = {
        {3, 1, 5, 206.835 - 3.045 - (5.0 / 3.0) * 84.6},  // 62.79
        {3, 1, 3, 100.0},                                 // 119.19 before the clamp
        {100, 1, 150, 0.0},                               // below 0 before the clamp
        {1, 1, 0, 100.0},                                 // digits only: 205.82 before the clamp
    };
    for (const EaseCase& c : cases) {
        auto stats = Record();
        stats->totalWords = c.words;
        stats->totalSentences = c.sentences;
        stats->vowelCount = c.vowels;
        EXPECT_DOUBLE_EQ(ComputeDerivedMetrics(*stats).readingEase, c.expected) << c.words << "/" << c.vowels;
    }
}

// A score equal to a threshold belongs to the easier level. 89.996 would print as 90.00 with two
// decimals and is still Easy, so the level must be chosen before any rounding.
TEST(ClassifyReadingLevel, ThresholdsOnTheUnroundedScore) {
    // clang-format off
    const std::pair<double, ReadingLevel> cases[] = {
        {100.0, ReadingLevel::VeryEasy},        {90.0, ReadingLevel::VeryEasy},
        {89.996, ReadingLevel::Easy},           {80.0, ReadingLevel::Easy},
        {79.99, ReadingLevel::FairlyEasy},      {70.0, ReadingLevel::FairlyEasy},
        {62.79, ReadingLevel::Standard},        {60.0, ReadingLevel::Standard},
        {50.0, ReadingLevel::FairlyDifficult},  {49.99, ReadingLevel::Difficult},
        {30.0, ReadingLevel::Difficult},        {29.99, ReadingLevel::VeryDifficult},
        {0.0, ReadingLevel::VeryDifficult},
    };
    // clang-format on
    for (const auto& [score, level] : cases) EXPECT_EQ(ClassifyReadingLevel(score), level) << score;
}

// With 3 - 1 = 2 non-blank lines, 6 words give 3 per line and 22 characters give 11. Dividing by
// all three lines would give 2 and about 7.33.
TEST(ComputeDerivedMetrics, PerLineValuesDivideByNonBlankLines) {
    auto stats = Record();
    stats->totalLines = 3;
    stats->blankLines = 1;
    stats->totalWords = 6;
    stats->totalChars = 22;
    const DerivedMetrics m = ComputeDerivedMetrics(*stats);
    EXPECT_DOUBLE_EQ(m.wordsPerLine, 3.0);
    EXPECT_DOUBLE_EQ(m.averageLineLength, 11.0);

    // The line count is 4 but the divisor is 4 - 4 = 0, so a check on totalLines alone would not
    // prevent a division by zero.
    auto blankOnly = Record();
    blankOnly->totalLines = 4;
    blankOnly->blankLines = 4;
    EXPECT_EQ(ComputeDerivedMetrics(*blankOnly).wordsPerLine, 0.0);
    EXPECT_EQ(ComputeDerivedMetrics(*blankOnly).averageLineLength, 0.0);
}

// Upper and lower case are shares of the 4 letters, vowels and consonants shares of 1 + 3, and
// diversity is 2 unique words of 8.
TEST(ComputeDerivedMetrics, RatiosAndPercentages) {
    auto stats = Record();
    stats->spaceCount = 1;
    stats->tabCount = 2;
    stats->uniqueWords = 2;
    stats->totalWords = 8;
    stats->upperCount = 4;
    stats->lowerCount = 0;
    stats->vowelCount = 1;
    stats->consonantCount = 3;
    const DerivedMetrics m = ComputeDerivedMetrics(*stats);
    EXPECT_DOUBLE_EQ(m.spacesPerTab, 0.5);
    EXPECT_DOUBLE_EQ(m.vocabularyDiversity, 25.0);
    EXPECT_DOUBLE_EQ(m.uppercasePercentage, 100.0);
    EXPECT_DOUBLE_EQ(m.lowercasePercentage, 0.0);
    EXPECT_DOUBLE_EQ(m.vowelPercentage, 25.0);
    EXPECT_DOUBLE_EQ(m.consonantPercentage, 75.0);
    EXPECT_DOUBLE_EQ(m.vowelConsonantRatio, 1.0 / 3.0);

    // The space count stays at 1, so without a zero check this would be infinity.
    stats->tabCount = 0;
    EXPECT_EQ(ComputeDerivedMetrics(*stats).spacesPerTab, 0.0);
}

// The ratio divides by consonants alone and falls back to 0, while the percentage divides by
// vowels plus consonants, 4 of 4. A ratio of 0 therefore does not mean that there are no vowels.
TEST(ComputeDerivedMetrics, VowelsWithoutConsonantsGiveZeroRatio) {
    auto stats = Record();
    stats->vowelCount = 4;
    stats->consonantCount = 0;
    const DerivedMetrics m = ComputeDerivedMetrics(*stats);
    EXPECT_EQ(m.vowelConsonantRatio, 0.0);
    EXPECT_DOUBLE_EQ(m.vowelPercentage, 100.0);
}

}  // namespace
}  // namespace textfilecheck
