// The top-ten character ranking built from the byte histogram.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scan/character_ranking.h"

namespace textfilecheck {
namespace {

using Ranking = std::vector<std::pair<int, Count>>;

// Feeds small hand-made byte histograms to RankCharacters and compares the filled slots with lists
// worked out by hand. RankFrom resets a record, writes the counts into charFrequency, runs the
// ranking and returns the first rankedChars slots as pairs of byte value and count. It also
// expects -1 and 0 in each slot past rankedChars, so a test with a short ranking covers the unused
// slots too.
Ranking RankFrom(const std::vector<std::pair<int, Count>>& histogram) {
    auto stats = std::make_unique<TextStatistics>();
    ResetStatistics(*stats);
    for (const auto& [value, count] : histogram) stats->charFrequency[value] = count;
    RankCharacters(*stats);
    Ranking ranking;
    for (int slot = 0; slot < stats->rankedChars; ++slot)
        ranking.emplace_back(stats->topChars[slot], stats->topCharCounts[slot]);
    for (int slot = stats->rankedChars; slot < RANKING_SIZE; ++slot) {
        EXPECT_EQ(stats->topChars[slot], -1);
        EXPECT_EQ(stats->topCharCounts[slot], 0);
    }
    return ranking;
}

// Equal counts come out in rising byte order: 'b' before 'n' at 2, and '!' (33) ahead of the
// letters at 1.
TEST(RankCharacters, BananaBread) {
    const Ranking ranking = RankFrom({{'!', 1}, {'a', 4}, {'b', 2}, {'d', 1}, {'e', 1}, {'n', 2}, {'r', 1}});
    const Ranking expected = {{'a', 4}, {'b', 2}, {'n', 2}, {'!', 1}, {'d', 1}, {'e', 1}, {'r', 1}};
    EXPECT_EQ(ranking, expected);
}

TEST(RankCharacters, RisingCountsPushDown) {
    EXPECT_EQ(RankFrom({{'a', 1}, {'b', 2}, {'c', 3}}), (Ranking{{'c', 3}, {'b', 2}, {'a', 1}}));
}

TEST(RankCharacters, EleventhEqualCountIsLeftOut) {
    std::vector<std::pair<int, Count>> histogram;
    for (int value = 'a'; value < 'a' + 11; ++value) histogram.emplace_back(value, 1);
    Ranking expected;
    for (int value = 'a'; value < 'a' + 10; ++value) expected.emplace_back(value, 1);
    EXPECT_EQ(RankFrom(histogram), expected);
}

// 'z' is the highest byte here, so a scan in byte order meets it with all ten slots taken.
TEST(RankCharacters, LargerCountEntersFullRankingAtTop) {
    std::vector<std::pair<int, Count>> histogram;
    for (int value = 'a'; value < 'a' + 10; ++value) histogram.emplace_back(value, 2);
    histogram.emplace_back('z', 5);
    const Ranking ranking = RankFrom(histogram);
    ASSERT_EQ(ranking.size(), 10u);
    EXPECT_EQ(ranking.front(), (std::pair<int, Count>{'z', 5}));
    EXPECT_EQ(ranking.back(), (std::pair<int, Count>{'i', 2}));  // 'j' dropped out
}

// The three whitespace bytes have the largest counts and still take no slot.
TEST(RankCharacters, HighBytesRankedWhitespaceNever) {
    EXPECT_EQ(RankFrom({{0xE9, 3}, {' ', 9}, {'\t', 8}, {'\r', 7}, {0xFF, 1}}), (Ranking{{0xE9, 3}, {0xFF, 1}}));
}

// Cut to 32 bits, the counts would be 0 and 1.
TEST(RankCharacters, CountsAboveThirtyTwoBits) {
    const Count big = Count{1} << 33;
    EXPECT_EQ(RankFrom({{'x', big}, {'y', big + 1}}), (Ranking{{'y', big + 1}, {'x', big}}));
}

}  // namespace
}  // namespace textfilecheck
