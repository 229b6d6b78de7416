// The scanner's counters, pinned on small inputs. Each row lists only the
// fields it is about; every row also checks the identities that any finished
// scan must satisfy (support/finished_scan_checks, which the fuzzer applies
// too).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/finished_scan_checks.h"
#include "support/record_fields.h"
#include "support/scan_helpers.h"

namespace textfilecheck {
namespace {

using testing::FieldValue;
using testing::ScanBytes;

// Scans short literal inputs and compares the finished record with the figures written beside
// them. Rows built by Cases() pass through ValuesIn into one parameterized body, which scans the
// input, compares the listed members, then the whole word table, then the identities. The plain
// tests at the end cover what a row does not express: array contents, a relation between fields,
// and a text built in a loop. Each test scans its own input into its own record, so they can run
// in any order. Many figures rest on lines being cut into pieces of at most 79 bytes.
struct ScanCase {
    const char* name;
    std::string input;
    // A counter left out of this list is not compared with a number, so a wrong value there shows
    // up only if it breaks one of the identities.
    std::vector<FieldValue> expected;
    // The comparison runs for each row, so an empty list asserts that the table holds no words; it
    // does not switch the check off.
    std::vector<std::string> words;  // the word table in first-seen order, when given
};

// The count is exact, which matters around the piece length: 78 letters and a newline fit one
// piece of 79 bytes, while 79 letters push the newline into a second one.
std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

// The rows live in a function-local static, built on the first call, so they exist by the time the
// suite registration asks for them. As a worked row, 100 letters and a newline split into 79
// letters and then 21 with the newline: two lines and two words, of 79 and 21. Only the piece that
// ends in a newline is measured, so longest and shortest line are both 21. Both words are stored
// as their first 19 letters and so share one table entry. Inputs with a NUL inside need the
// explicit length, or the string would stop at the NUL.
const std::vector<ScanCase>& Cases() {
    // clang-format off
    static const std::vector<ScanCase> cases = {
        {"EmptyInput", "",
         {{FIELD(totalLines), 0}, {FIELD(totalWords), 0}, {FIELD(totalParagraphs), 0}, {FIELD(totalSentences), 0},
          {FIELD(shortestLine), 0}, {FIELD(shortestWord), 0}, {FIELD(totalCharsWithSpaces), 0}},
         {}},
        {"TeaIsReady", "Tea is ready.\n",
         {{FIELD(totalLines), 1}, {FIELD(totalWords), 3}, {FIELD(totalChars), 11}, {FIELD(totalCharsWithSpaces), 14},
          {FIELD(upperCount), 1}, {FIELD(lowerCount), 9}, {FIELD(vowelCount), 5}, {FIELD(consonantCount), 5},
          {FIELD(spaceCount), 2}, {FIELD(periodCount), 1}, {FIELD(totalSentences), 1}, {FIELD(longestLine), 13},
          {FIELD(shortestLine), 13}, {FIELD(longestWord), 5}, {FIELD(shortestWord), 2}, {FIELD(totalParagraphs), 1}},
         {"tea", "is", "ready"}},
        // A last line without newline counts, but has no length.
        {"NoFinalNewline", "one two",
         {{FIELD(totalLines), 1}, {FIELD(totalWords), 2}, {FIELD(longestLine), 0}, {FIELD(shortestLine), 0},
          {FIELD(blankLines), 0}},
         {"one", "two"}},
        {"TrailingSpacesWithoutNewline", "word\n \t ",
         {{FIELD(totalLines), 1}, {FIELD(blankLines), 0}, {FIELD(spaceCount), 2}, {FIELD(tabCount), 1},
          {FIELD(whitespaceCount), 3}, {FIELD(totalCharsWithSpaces), 8}},
         {"word"}},
        {"ThreeNewlines", "\n\n\n",
         {{FIELD(totalLines), 3}, {FIELD(blankLines), 3}, {FIELD(totalParagraphs), 0}, {FIELD(totalSentences), 0}},
         {}},
        {"TwoParagraphs", "A\n\nB\n",
         {{FIELD(totalLines), 3}, {FIELD(blankLines), 1}, {FIELD(totalParagraphs), 2}, {FIELD(totalWords), 2},
          {FIELD(totalSentences), 1}},
         {"a", "b"}},
        {"BlankLineOfSpacesAndTabs", "x\n \t \nyz\n",
         {{FIELD(totalLines), 3}, {FIELD(blankLines), 1}, {FIELD(longestLine), 2}, {FIELD(shortestLine), 1}},
         {"x", "yz"}},
        // 79 letters fill one piece; the newline is a piece (a blank line) of its own.
        {"SeventyNineLetters", Repeat('a', 79) + "\n",
         {{FIELD(totalLines), 2}, {FIELD(blankLines), 1}, {FIELD(totalWords), 1}, {FIELD(longestWord), 79},
          {FIELD(shortestWord), 79}, {FIELD(longestLine), 0}, {FIELD(shortestLine), 0}},
         {Repeat('a', 19)}},
        {"HundredLetters", Repeat('b', 100) + "\n",
         {{FIELD(totalLines), 2}, {FIELD(blankLines), 0}, {FIELD(totalWords), 2}, {FIELD(longestWord), 79},
          {FIELD(shortestWord), 21}, {FIELD(longestLine), 21}, {FIELD(shortestLine), 21}},
         {Repeat('b', 19)}},
        {"SeventyEightLettersAndNewline", Repeat('c', 78) + "\n",
         {{FIELD(totalLines), 1}, {FIELD(longestLine), 78}, {FIELD(longestWord), 78}, {FIELD(shortestWord), 78}},
         {Repeat('c', 19)}},
        {"Contraction", "don't\n",
         {{FIELD(totalWords), 2}, {FIELD(apostropheCount), 1}, {FIELD(contractionCount), 1}},
         {"don", "t"}},
        {"LeadingApostropheIsNoContraction", "'tis\n",
         {{FIELD(totalWords), 1}, {FIELD(apostropheCount), 1}, {FIELD(contractionCount), 0}},
         {"tis"}},
        {"Hyphen", "e-mail\n", {{FIELD(totalWords), 2}, {FIELD(hyphenCount), 1}}, {"e", "mail"}},
        {"DecimalNumber", "3.14\n",
         {{FIELD(totalWords), 2}, {FIELD(periodCount), 1}, {FIELD(totalSentences), 1}, {FIELD(digitCount), 3}},
         {"3", "14"}},
        {"ThreePeriods", "...\n", {{FIELD(totalSentences), 3}, {FIELD(totalWords), 0}}, {}},
        {"OtherInsideWordIsSkipped", "a#b\n",
         {{FIELD(totalWords), 1}, {FIELD(longestWord), 2}, {FIELD(specialCount), 1}},
         {"ab"}},
        {"OtherStartsWord", "#tag\n", {{FIELD(totalWords), 1}, {FIELD(longestWord), 3}}, {"tag"}},
        // The & is a word of length 0: counted, but neither stored nor measured.
        {"LoneOtherIsEmptyWord", "a & b\n",
         {{FIELD(totalWords), 3}, {FIELD(longestWord), 1}, {FIELD(shortestWord), 1}},
         {"a", "b"}},
        {"ControlCharacterLine", "\x01\n",
         {{FIELD(totalLines), 1}, {FIELD(blankLines), 0}, {FIELD(specialCount), 1}, {FIELD(totalChars), 1},
          {FIELD(totalWords), 1}, {FIELD(longestLine), 1}},
         {}},
        {"UpperCaseStoredLower", "ABC y\n",
         {{FIELD(upperCount), 3}, {FIELD(lowerCount), 1}, {FIELD(vowelCount), 1}, {FIELD(consonantCount), 3}},
         {"abc", "y"}},
        // The shortest word is a real length whatever it is, also 20 or more:
        // the record's start value 20 must not stand for "no word".
        {"LongWordStoredCut", Repeat('z', 25) + "\n",
         {{FIELD(longestWord), 25}, {FIELD(shortestWord), 25}},
         {Repeat('z', 19)}},
        {"OneLongWordWithoutNewline", Repeat('a', 26),
         {{FIELD(longestWord), 26}, {FIELD(shortestWord), 26}},
         {Repeat('a', 19)}},
        {"WordOfExactlyTwentyLetters", Repeat('t', 20) + "\n",
         {{FIELD(longestWord), 20}, {FIELD(shortestWord), 20}},
         {Repeat('t', 19)}},
        {"NineteenBesideTwentyFive", Repeat('n', 19) + " " + Repeat('m', 25) + "\n",
         {{FIELD(longestWord), 25}, {FIELD(shortestWord), 19}},
         {Repeat('n', 19), Repeat('m', 19)}},
        {"OnlyEmptyWordsLeaveShortestAtZero", "& #\n",
         {{FIELD(totalWords), 2}, {FIELD(longestWord), 0}, {FIELD(shortestWord), 0}},
         {}},
        // A carriage return is whitespace: counted in the line's length, never content.
        {"CarriageReturn", "ab\r\n\r\n",
         {{FIELD(spaceCount), 2}, {FIELD(whitespaceCount), 2}, {FIELD(longestLine), 3}, {FIELD(totalLines), 2},
          {FIELD(blankLines), 1}},
         {"ab"}},
        // Nothing after a NUL in the same piece is examined; the next piece starts after the newline.
        {"NulEndsPiece", std::string("abc\0def\nxy\n", 11),
         {{FIELD(totalWords), 2}, {FIELD(totalLines), 2}, {FIELD(totalCharsWithSpaces), 6}, {FIELD(longestLine), 2}},
         {"abc", "xy"}},
        {"NulFirstSkipsPiece", std::string("\0abc\n", 5),
         {{FIELD(totalLines), 0}, {FIELD(totalCharsWithSpaces), 0}, {FIELD(totalParagraphs), 0}},
         {}},
        // Bytes 128 to 255 are "other" in every locale: visible, special, part of no word.
        {"HighBytesAreOther", "caf\xC3\xA9 \xFF\n",
         {{FIELD(totalWords), 2}, {FIELD(specialCount), 3}, {FIELD(lowerCount), 3}, {FIELD(longestWord), 3}},
         {"caf"}},
        {"AllPunctuation", ".,;:?!'\"-()[]{}\n",
         {{FIELD(periodCount), 1}, {FIELD(commaCount), 1}, {FIELD(semicolonCount), 1}, {FIELD(colonCount), 1},
          {FIELD(questionCount), 1}, {FIELD(exclamationCount), 1}, {FIELD(apostropheCount), 1},
          {FIELD(quoteCount), 1}, {FIELD(hyphenCount), 1}, {FIELD(openParenCount), 1}, {FIELD(closeParenCount), 1},
          {FIELD(openBracketCount), 1}, {FIELD(closeBracketCount), 1}, {FIELD(openBraceCount), 1},
          {FIELD(closeBraceCount), 1}, {FIELD(bracketCount), 6}, {FIELD(specialCount), 15},
          {FIELD(totalSentences), 3}, {FIELD(totalWords), 0}},
         {}},
        {"VerticalTabAndFormFeed", "a\vb\fc\n",
         {{FIELD(spaceCount), 2}, {FIELD(tabCount), 0}, {FIELD(totalWords), 3}},
         {"a", "b", "c"}},
        {"RepeatedWordsCountUp", "The the THE then\n", {{FIELD(totalWords), 4}, {FIELD(uniqueWords), 2}},
         {"the", "then"}},
    };
    // clang-format on
    return cases;
}

// Names the row in failure messages instead of dumping its bytes.
void PrintTo(const ScanCase& row, std::ostream* os) { *os << row.name; }

class ScanTextCase : public ::testing::TestWithParam<ScanCase> {};

// One scan serves all the checks of a row, and they are EXPECTs, so a wrong counter does not hide
// a wrong word table or a broken identity.
TEST_P(ScanTextCase, CountsAsDocumented) {
    const ScanCase& row = GetParam();
    const auto stats = ScanBytes(row.input);
    // Each expectation carries a pointer to a member along with its name, so this one loop reads
    // whichever counter the row chose and can still name it on failure.
    for (const FieldValue& expected : row.expected)
        EXPECT_EQ(stats.get()->*expected.field.member, expected.value) << "field " << expected.field.name;
    std::vector<std::string> words;
    // uniqueWords bounds the entries in use. Each text is read as a NUL-terminated string, so a
    // long word appears here in its stored, cut form.
    for (Count i = 0; i < stats->uniqueWords; ++i) words.emplace_back(stats->words[i].text);
    // Vector equality checks number, order and spelling together: the same words in another order,
    // or one word too many, fail the row.
    EXPECT_EQ(words, row.words);
    // The violations come back as strings and are compared with an empty list, so a failure prints
    // which identities broke. The input size goes along because the record is checked against the
    // number of bytes scanned.
    EXPECT_EQ(testing::FinishedRecordViolations(*stats, row.input.size()), std::vector<std::string>{});
}

// The row name becomes part of the test name, so it must be unique among the rows and made of
// letters, digits and underscores; GoogleTest rejects others.
INSTANTIATE_TEST_SUITE_P(Inputs, ScanTextCase, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

// The table's empty row checks single counters; this one goes through the histogram and the
// ranking slot by slot.
TEST(ScanText, EmptyInputLeavesStartValuesAndEmptyRanking) {
    const auto stats = ScanBytes("");
    for (Count count : stats->charFrequency) EXPECT_EQ(count, 0);
    for (int slot = 0; slot < RANKING_SIZE; ++slot) {
        // An unused slot holds -1, which no byte value from 0 to 255 can equal, so it cannot be
        // mistaken for a ranked NUL.
        EXPECT_EQ(stats->topChars[slot], -1);
        EXPECT_EQ(stats->topCharCounts[slot], 0);
    }
    EXPECT_EQ(stats->rankedChars, 0);
}

// The input has 7 bytes: 3 letters, then a space, a tab and a carriage return as whitespace, then
// the newline.
TEST(ScanText, WhitespaceAndNewlinesStayOutOfTheHistogram) {
    const auto stats = ScanBytes("a b\tc\r\n");
    EXPECT_EQ(stats->charFrequency[static_cast<unsigned char>(' ')], 0);
    EXPECT_EQ(stats->charFrequency[static_cast<unsigned char>('\t')], 0);
    EXPECT_EQ(stats->charFrequency[static_cast<unsigned char>('\n')], 0);
    EXPECT_EQ(stats->charFrequency[static_cast<unsigned char>('a')], 1);
    // The newline is in neither totalChars nor whitespaceCount, hence the 1 for the single newline
    // here: 3 + 3 + 1 = 7.
    EXPECT_EQ(stats->totalCharsWithSpaces, stats->totalChars + stats->whitespaceCount + 1);
}

TEST(ScanText, WordCutByPieceBoundaryCountsTwice) {
    // 70 letters of filler, a space, then a 20-letter word that straddles the 79-byte boundary.
    const std::string input = std::string(70, 'f') + " " + std::string(20, 'w') + "\n";
    // The filler and the space take 71 bytes, so 8 letters of the second word fill the first piece
    // and 12 go into the next with the newline.
    const auto stats = ScanBytes(input);
    // The words measured are 70, 8 and 12 letters long.
    EXPECT_EQ(stats->totalWords, 3);
    EXPECT_EQ(stats->totalLines, 2);
    EXPECT_EQ(stats->shortestWord, 8);
    // Only the second piece ends in a newline, so its 12 letters are the longest line although the
    // first piece holds 79 bytes.
    EXPECT_EQ(stats->longestLine, 12);
}

// The 1500 numbered words are distinct and shorter than the 19 letters the table stores, so none
// of them merge. The table takes w0 to w999 and is then full. In the last line w0 is found and
// raised to 2, while w1499 adds to the total alone: 1500 + 2 = 1502.
TEST(ScanText, FullWordTableStillCountsEveryWord) {
    std::string text;
    for (int i = 0; i < 1500; ++i) text += "w" + std::to_string(i) + "\n";
    text += "w0 w1499\n";
    const auto stats = ScanBytes(text);
    // uniqueWords stops at the capacity, so past that point it tells how many words are stored and
    // not how many different ones the text has.
    EXPECT_EQ(stats->uniqueWords, WORD_TABLE_CAPACITY);
    EXPECT_EQ(stats->totalWords, 1502);
    EXPECT_EQ(stats->words[0].count, 2);           // known word still counts up
    EXPECT_STREQ(stats->words[999].text, "w999");  // the last word that found room
}

}  // namespace
}  // namespace textfilecheck
