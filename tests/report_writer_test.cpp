// Whole reports: golden files compared byte for byte, and the conditional
// sections and listings on inputs made to show them.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "report/frequency_listings.h"
#include "report/report_writer.h"
#include "support/scan_helpers.h"

namespace textfilecheck {
namespace {

using testing::Golden;
using testing::ReportFor;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool HasLine(const std::string& report, const std::string& line) {
    for (const std::string& candidate : Lines(report))
        if (candidate == line) return true;
    return false;
}

// The lines of a listing section: from its header up to the blank line that ends it.
std::vector<std::string> Section(const std::string& report, const std::string& header) {
    std::vector<std::string> section;
    bool inside = false;
    for (const std::string& line : Lines(report)) {
        if (inside && line.empty()) break;
        if (inside) section.push_back(line);
        if (line == header) inside = true;
    }
    return section;
}

std::string ReportForRecord(const TextStatistics& stats) {
    std::FILE* stream = testing::TemporaryStream();
    testing::WriteReportOf(stream, "record", stats);
    std::string report(static_cast<std::size_t>(std::ftell(stream)), '\0');
    std::rewind(stream);
    report.resize(std::fread(&report[0], 1, report.size(), stream));
    std::fclose(stream);
    return report;
}

TEST(WriteReport, GoldenReports) {
    // EXPECT_EQ on multi-line strings prints a line diff on failure.
    EXPECT_EQ(ReportFor(Golden("tea.txt"), "tea.txt"), Golden("tea.report"));
    EXPECT_EQ(ReportFor(Golden("empty.txt"), "empty.txt"), Golden("empty.report"));
}

TEST(WriteReport, FrameAndRuleLines) {
    const std::vector<std::string> lines = Lines(ReportFor("Some words, and more.\n"));
    const std::string rule(70, '=');
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], rule);
    EXPECT_EQ(lines[1], "                     TEXT FILE ANALYSIS REPORT");
    EXPECT_EQ(lines[2], rule);
    EXPECT_EQ(lines.back(), rule);
}

TEST(WriteReport, EmptyInputEndsWithRuleLineAfterReadability) {
    const std::vector<std::string> lines = Lines(ReportFor(""));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "  Reading Level:            Very Difficult (College graduate)");
    EXPECT_EQ(lines[lines.size() - 2], "");
    EXPECT_EQ(lines.back(), std::string(70, '='));
}

TEST(WriteReport, NoLettersLeavesOutCaseAndVowelSections) {
    const std::string report = ReportFor("123 456.\n");
    EXPECT_FALSE(HasLine(report, "LETTER CASE RATIO:"));
    EXPECT_FALSE(HasLine(report, "VOWEL/CONSONANT ANALYSIS:"));
    EXPECT_TRUE(HasLine(report, "READABILITY METRICS:"));
    EXPECT_TRUE(HasLine(report, "  Flesch Reading Ease:      100.00 (0=hard, 100=easy)"));
}

TEST(WriteReport, UpperCaseOnly) {
    const std::string report = ReportFor("ABC DEF.\n");
    EXPECT_TRUE(HasLine(report, "  Uppercase Percentage:    100.00%"));
    EXPECT_TRUE(HasLine(report, "  Lowercase Percentage:    0.00%"));
}

TEST(WriteReport, VowelsOnlyRatioIsGuarded) {
    const std::string report = ReportFor("aeiou\n");
    EXPECT_TRUE(HasLine(report, "  Vowel/Consonant Ratio:   0.000"));
    EXPECT_TRUE(HasLine(report, "  Vowel Percentage:        100.00%"));
}

TEST(WriteReport, UnbalancedBrackets) {
    const std::string report = ReportFor("((]\n");
    EXPECT_TRUE(HasLine(report, "  Parentheses Pairs:        0 matched"));
    EXPECT_TRUE(HasLine(report, "  Bracket Pairs:            0 matched"));
    EXPECT_TRUE(HasLine(report, "  Total Bracket Pairs:      1"));
}

// A shortest word of 20 or more letters is printed as its length, never as 0.
TEST(WriteReport, ShortestWordLengthIsTheRealOne) {
    const std::pair<std::string, std::string> cases[] = {
        {std::string(26, 'a'), "  Shortest Word Length:     26 characters"},
        {std::string(100, 'a') + "\n", "  Shortest Word Length:     21 characters"},
        {std::string(20, 'a') + "\n", "  Shortest Word Length:     20 characters"},
        {std::string(19, 'a') + " " + std::string(25, 'b') + "\n", "  Shortest Word Length:     19 characters"},
        {"& #\n", "  Shortest Word Length:     0 characters"},
    };
    for (const auto& [text, line] : cases) EXPECT_TRUE(HasLine(ReportFor(text), line)) << text;
}

TEST(WriteReport, PerLineAveragesSkipBlankLines) {
    const std::string report = ReportFor("one two six\n\nten red big\n");
    EXPECT_TRUE(HasLine(report, "  Non-blank Lines:          2"));
    EXPECT_TRUE(HasLine(report, "  Words per Line:           3.00"));
    EXPECT_TRUE(HasLine(report, "  Average Line Length:      9.00 characters"));
}

TEST(WriteReport, ScoreThatPrintsNinetyIsStillEasy) {
    auto stats = std::make_unique<TextStatistics>();
    ResetStatistics(*stats);
    stats->totalWords = 30;
    stats->totalSentences = 25;
    stats->vowelCount = 41;  // 206.835 - 1.2 * 1.015 - 41/30 * 84.6 = 89.997
    const std::string report = ReportForRecord(*stats);
    EXPECT_TRUE(HasLine(report, "  Flesch Reading Ease:      90.00 (0=hard, 100=easy)"));
    EXPECT_TRUE(HasLine(report, "  Reading Level:            Easy (6th grade)"));
}

// Figures whose last decimal a slip in the arithmetic or in the rounding
// would change: each input with one line of its report.
TEST(WriteReport, FiguresOnTiesAndNearTies) {
    struct Case {
        std::string input;
        std::string line;
    };
    const Case cases[] = {
        // 23 of 160 letters: 2300 / 160 is the tie 14.375 exactly, printed
        // 14.38; 23 / 160 * 100 would be 14.374999999999998 and print 14.37.
        {std::string(23, 'A') + " " + std::string(137, 'a') + "\n", "  Uppercase Percentage:    14.38%"},
        {std::string(23, 'A') + " " + std::string(137, 'a') + "\n", "  Lowercase Percentage:    85.62%"},
        // 23 of 160 characters read, the newline included: the same tie in
        // the listing of the most frequent characters.
        {std::string(23, 'A') + std::string(136, 'b') + "\n", "  2. 'A':                 14.38% (23 times)"},
        // 1 of 800 letters: the tie 0.125 goes to the even 0.12, never 0.13.
        {"A" + std::string(799, 'a') + "\n", "  Uppercase Percentage:    0.12%"},
        // One vowel, sixteen consonants: the tie 0.0625 at three decimals.
        {"abcdfghjklmnpqrst\n", "  Vowel/Consonant Ratio:   0.062"},
        {"abcdfghjklmnpqrst\n", "  Vowel Percentage:        5.88%"},
        // 1 of 3 words unique: 33.333...
        {"tea tea tea\n", "  Vocabulary Diversity:     33.33% (unique/total words)"},
    };
    for (const Case& c : cases) EXPECT_TRUE(HasLine(ReportFor(c.input), c.line)) << c.line;
}

TEST(WriteReport, CountsBeyondThirtyTwoBitsPrintWhole) {
    auto stats = std::make_unique<TextStatistics>();
    ResetStatistics(*stats);
    stats->totalLines = 4294967301;  // 2^32 + 5
    stats->totalCharsWithSpaces = 9000000000;
    const std::string report = ReportForRecord(*stats);
    EXPECT_TRUE(HasLine(report, "  Total Lines:              4294967301"));
    EXPECT_TRUE(HasLine(report, "  Total Characters:         9000000000 (including spaces/newlines)"));
}

TEST(WriteFrequencyListings, TopCharactersOfBananaBread) {
    const std::vector<std::string> expected = {
        "  1. 'a':                 28.57% (4 times)", "  2. 'b':                 14.29% (2 times)",
        "  3. 'n':                 14.29% (2 times)", "  4. '!':                 7.14% (1 times)",
        "  5. 'd':                 7.14% (1 times)",  "  6. 'e':                 7.14% (1 times)",
        "  7. 'r':                 7.14% (1 times)",
    };
    EXPECT_EQ(Section(ReportFor("banana bread!\n"), "TOP 10 MOST FREQUENT CHARACTERS:"), expected);
}

TEST(WriteFrequencyListings, TenthRankIsOneCharacterLonger) {
    const auto section = Section(ReportFor("abcdefghijk\n"), "TOP 10 MOST FREQUENT CHARACTERS:");
    ASSERT_EQ(section.size(), 10u);
    EXPECT_EQ(section[9], "  10. 'j':                 8.33% (1 times)");
}

TEST(WriteFrequencyListings, NoVisibleCharactersNoSections) {
    const std::string report = ReportFor(" \t \n\n");
    EXPECT_FALSE(HasLine(report, "TOP 10 MOST FREQUENT CHARACTERS:"));
    EXPECT_FALSE(HasLine(report, "UNIQUE WORDS:"));
}

std::string DistinctWords(int count, const std::string& prefix = "w") {
    std::string text;
    for (int i = 0; i < count; ++i) text += prefix + std::to_string(i) + "\n";
    return text;
}

std::vector<std::string> Listing(const std::vector<std::string>& words, const std::vector<int>& counts) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < words.size(); ++i)
        lines.push_back("  " + std::to_string(i + 1) + ". " + words[i] + " (" + std::to_string(counts[i]) + ")");
    return lines;
}

TEST(WriteFrequencyListings, TwentyWordsAreAllListedInFirstSeenOrder) {
    const std::string report = ReportFor(DistinctWords(20));
    std::vector<std::string> words;
    for (int i = 0; i < 20; ++i) words.push_back("w" + std::to_string(i));
    EXPECT_EQ(Section(report, "UNIQUE WORDS:"), Listing(words, std::vector<int>(20, 1)));
    EXPECT_FALSE(HasLine(report, "TOP 20 MOST FREQUENT UNIQUE WORDS:"));
}

TEST(WriteFrequencyListings, TwentyOneWordsListTheTopTwenty) {
    const std::string report = ReportFor(DistinctWords(21));
    EXPECT_FALSE(HasLine(report, "UNIQUE WORDS:"));
    const auto section = Section(report, "TOP 20 MOST FREQUENT UNIQUE WORDS:");
    // All counts equal: no swap happens, the first twenty in first-seen order.
    std::vector<std::string> words;
    for (int i = 0; i < 20; ++i) words.push_back("w" + std::to_string(i));
    EXPECT_EQ(section, Listing(words, std::vector<int>(20, 1)));
}

TEST(WriteFrequencyListings, SwapPushesFirstWordOut) {
    // red, nineteen others once each, then big twice.
    std::string text = "red\n";
    std::vector<std::string> others;
    for (int i = 0; i < 19; ++i) {
        others.push_back("o" + std::to_string(i));
        text += others.back() + "\n";
    }
    text += "big big\n";
    std::vector<std::string> words = {"big"};
    words.insert(words.end(), others.begin(), others.end());
    std::vector<int> counts(20, 1);
    counts[0] = 2;
    EXPECT_EQ(Section(ReportFor(text), "TOP 20 MOST FREQUENT UNIQUE WORDS:"), Listing(words, counts));
}

TEST(WriteFrequencyListings, SwapPutsRedBehindGreen) {
    std::string text = "red green blue blue blue\n" + DistinctWords(30, "x");
    const auto section = Section(ReportFor(text), "TOP 20 MOST FREQUENT UNIQUE WORDS:");
    ASSERT_EQ(section.size(), 20u);
    EXPECT_EQ(section[0], "  1. blue (3)");
    EXPECT_EQ(section[1], "  2. green (1)");
    EXPECT_EQ(section[2], "  3. red (1)");
    EXPECT_EQ(section[3], "  4. x0 (1)");
}

TEST(WriteFrequencyListings, FullTableOfThousandWords) {
    // 1200 distinct words, so the table fills; w100 5 times, w500 4 times and
    // w999 3 times. Passes 0 to 2 swap w0, w1 and w2 out of the top twenty.
    std::string text = DistinctWords(1200);
    text += "w100 w100 w100 w100\nw500 w500 w500\nw999 w999\n";
    text += "w1100\n";  // arrived after the table was full: never listed
    const std::string report = ReportFor(text);
    EXPECT_TRUE(HasLine(report, "  Unique Words:             1000"));
    EXPECT_TRUE(HasLine(report, "  Total Words:              1210"));
    std::vector<std::string> words = {"w100", "w500", "w999"};
    std::vector<int> counts = {5, 4, 3};
    for (int i = 3; i < 20; ++i) {
        words.push_back("w" + std::to_string(i));
        counts.push_back(1);
    }
    EXPECT_EQ(Section(report, "TOP 20 MOST FREQUENT UNIQUE WORDS:"), Listing(words, counts));
}

// The selection as the listing defines it: twenty passes over a copy of the
// table, each taking the first entry of the highest count among the rest and
// swapping it with the entry at the pass's place.
std::vector<std::string> PlainTopWords(const TextStatistics& stats) {
    std::vector<WordEntry> copy(stats.words, stats.words + stats.uniqueWords);
    std::vector<std::string> listed;
    for (std::size_t p = 0; p < 20; ++p) {
        std::size_t best = p;
        for (std::size_t j = p + 1; j < copy.size(); ++j)
            if (copy[j].count > copy[best].count) best = j;
        std::swap(copy[p], copy[best]);
        listed.push_back(std::string(copy[p].text) + " " + std::to_string(copy[p].count));
    }
    return listed;
}

// Tables of 21 to 1000 words whose counts repeat often, from a few values or
// from many, with runs of equal counts and a few high ones anywhere: the
// listing's words, counts and order are those of the plain selection.
TEST(FillFrequencyListings, TopWordsAsThePlainSelectionTakesThem) {
    std::mt19937 generator(20261225);
    auto workspace = std::make_unique<ListingWorkspace>();
    auto stats = std::make_unique<TextStatistics>();
    for (int table = 0; table < 3000; ++table) {
        const int size = table < 1000 ? 21 + table % 40 : 21 + static_cast<int>(generator() % 980);
        const int spread = 1 + static_cast<int>(generator() % (table % 3 == 0 ? 3 : 60));
        stats->uniqueWords = size;
        for (int i = 0; i < size; ++i) {
            std::snprintf(stats->words[i].text, sizeof stats->words[i].text, "w%d", i);
            stats->words[i].count = 1 + static_cast<Count>(generator() % static_cast<unsigned>(spread));
            if (generator() % 50 == 0) stats->words[i].count += 100;
        }
        FillReportFigures(*stats, workspace->figures, *workspace);
        const ReportFigures& figures = workspace->figures;
        std::vector<std::string> listed;
        for (int i = 0; i < figures.wordCount; ++i)
            listed.push_back(std::string(figures.words[i].text) + " " + std::to_string(figures.words[i].count));
        ASSERT_EQ(listed, PlainTopWords(*stats)) << "table " << table << " of " << size << " words";
    }
}

}  // namespace
}  // namespace textfilecheck
