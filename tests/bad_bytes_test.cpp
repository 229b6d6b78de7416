// Inputs no text file should hold: binary bytes, NUL bytes, a 10 MiB line,
// a 1 MiB word, and a stream that fails part-way. Each has its exact
// outcome, and every finished scan also satisfies the identities of
// support/finished_scan_checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scan/text_scanner.h"
#include "support/finished_scan_checks.h"
#include "support/record_fields.h"
#include "support/scan_helpers.h"
#include "textfilecheck/textfilecheck.h"

namespace textfilecheck {
namespace {

using testing::FieldValue;
using testing::FinishedRecordViolations;
using testing::Golden;
using testing::ReportFor;
using testing::ReportFrameViolations;
using testing::ScanBytes;
using testing::ScratchFolder;
using testing::WriteFile;

std::string AscendingBytes() {
    std::string bytes;
    for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value));
    return bytes;
}

std::string DescendingBytes() {
    std::string bytes;
    for (int value = 255; value >= 0; --value) bytes.push_back(static_cast<char>(value));
    return bytes;
}

std::string RepeatText(const std::string& unit, std::size_t times) {
    std::string text;
    text.reserve(unit.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += unit;
    return text;
}

constexpr std::size_t MEBIBYTE = 1024 * 1024;

// The counters every row pins, each one on every row.
// clang-format off
const testing::Field PINNED_ON_EVERY_ROW[] = {
    FIELD(totalLines),       FIELD(blankLines),           FIELD(totalWords),      FIELD(uniqueWords),
    FIELD(totalChars),       FIELD(totalCharsWithSpaces), FIELD(whitespaceCount), FIELD(tabCount),
    FIELD(totalSentences),   FIELD(totalParagraphs),      FIELD(upperCount),      FIELD(lowerCount),
    FIELD(digitCount),       FIELD(specialCount),         FIELD(vowelCount),      FIELD(consonantCount),
    FIELD(longestWord),      FIELD(shortestWord),         FIELD(longestLine),     FIELD(shortestLine),
    FIELD(contractionCount), FIELD(bracketCount),
};
// clang-format on

// Every pinned counter at 0: an input of which nothing is examined.
std::vector<FieldValue> AllZero() {
    std::vector<FieldValue> figures;
    for (const testing::Field& field : PINNED_ON_EVERY_ROW) figures.push_back({field, 0});
    return figures;
}

struct BadInput {
    const char* name;
    std::string bytes;
    std::vector<FieldValue> expected;                  // every counter of PINNED_ON_EVERY_ROW, by name
    std::vector<std::pair<std::string, Count>> words;  // the word table in first-seen order
};

void PrintTo(const BadInput& row, std::ostream* os) { *os << row.name; }

const std::vector<BadInput>& BadInputs() {
    // clang-format off
    static const std::vector<BadInput> rows = {
        // Pieces 0-10 (skipped: it starts with NUL), 11-89, 90-168, 169-247
        // and 248-255; none ends with a newline. Whitespace 11, 12, 13, 32;
        // the letter runs A-Y, Z and a-z; digits 0-9 as one word.
        {"EveryByteAscending", AscendingBytes(),
         {{FIELD(totalLines), 4}, {FIELD(blankLines), 0}, {FIELD(totalWords), 13}, {FIELD(uniqueWords), 3},
          {FIELD(totalChars), 241}, {FIELD(totalCharsWithSpaces), 245}, {FIELD(whitespaceCount), 4},
          {FIELD(tabCount), 0}, {FIELD(totalSentences), 3}, {FIELD(totalParagraphs), 1}, {FIELD(upperCount), 26},
          {FIELD(lowerCount), 26}, {FIELD(digitCount), 10}, {FIELD(specialCount), 179}, {FIELD(vowelCount), 10},
          {FIELD(consonantCount), 42}, {FIELD(longestWord), 26}, {FIELD(shortestWord), 1}, {FIELD(longestLine), 0},
          {FIELD(shortestLine), 0}, {FIELD(contractionCount), 1}, {FIELD(bracketCount), 6}},
         {{"0123456789", 1}, {"abcdefghijklmnopqrs", 2}, {"z", 1}}},
        // Pieces 255-177, 176-98, 97-19, 18-10 (ends with the newline, length
        // 8) and 9-0, examined up to the final NUL. The apostrophe follows
        // '(' and so is no contraction.
        {"EveryByteDescending", DescendingBytes(),
         {{FIELD(totalLines), 5}, {FIELD(blankLines), 0}, {FIELD(totalWords), 14}, {FIELD(uniqueWords), 3},
          {FIELD(totalChars), 249}, {FIELD(totalCharsWithSpaces), 255}, {FIELD(whitespaceCount), 5},
          {FIELD(tabCount), 1}, {FIELD(totalSentences), 3}, {FIELD(totalParagraphs), 1}, {FIELD(upperCount), 26},
          {FIELD(lowerCount), 26}, {FIELD(digitCount), 10}, {FIELD(specialCount), 187}, {FIELD(vowelCount), 10},
          {FIELD(consonantCount), 42}, {FIELD(longestWord), 26}, {FIELD(shortestWord), 1}, {FIELD(longestLine), 8},
          {FIELD(shortestLine), 8}, {FIELD(contractionCount), 0}, {FIELD(bracketCount), 6}},
         {{"zyxwvutsrqponmlkjih", 2}, {"a", 1}, {"9876543210", 1}}},
        // Every piece starts with NUL, so nothing at all is examined.
        {"NulBytesOnly", std::string(4096, '\0'),
         AllZero(),
         {}},
        {"NulBytesBeforeEveryNewline", RepeatText(std::string("\0\n", 2), 500),
         AllZero(),
         {}},
        // The NUL ends the first piece after "a": a line without length.
        {"NulInsideALine", std::string("a\0b\nc\n", 6),
         {{FIELD(totalLines), 2}, {FIELD(blankLines), 0}, {FIELD(totalWords), 2}, {FIELD(uniqueWords), 2},
          {FIELD(totalChars), 2}, {FIELD(totalCharsWithSpaces), 3}, {FIELD(whitespaceCount), 0}, {FIELD(tabCount), 0},
          {FIELD(totalSentences), 1}, {FIELD(totalParagraphs), 1}, {FIELD(upperCount), 0}, {FIELD(lowerCount), 2},
          {FIELD(digitCount), 0}, {FIELD(specialCount), 0}, {FIELD(vowelCount), 1}, {FIELD(consonantCount), 1},
          {FIELD(longestWord), 1}, {FIELD(shortestWord), 1}, {FIELD(longestLine), 1}, {FIELD(shortestLine), 1},
          {FIELD(contractionCount), 0}, {FIELD(bracketCount), 0}},
         {{"a", 1}, {"c", 1}}},
        // 10 MiB = 132731 pieces of 79 bytes and one of 11: each a line
        // without length and a word, stored by at most 19 letters.
        {"TenMebibyteLineWithoutNewline", std::string(10 * MEBIBYTE, 'a'),
         {{FIELD(totalLines), 132732}, {FIELD(blankLines), 0}, {FIELD(totalWords), 132732}, {FIELD(uniqueWords), 2},
          {FIELD(totalChars), 10 * MEBIBYTE}, {FIELD(totalCharsWithSpaces), 10 * MEBIBYTE},
          {FIELD(whitespaceCount), 0}, {FIELD(tabCount), 0}, {FIELD(totalSentences), 1}, {FIELD(totalParagraphs), 1},
          {FIELD(upperCount), 0}, {FIELD(lowerCount), 10 * MEBIBYTE}, {FIELD(digitCount), 0},
          {FIELD(specialCount), 0}, {FIELD(vowelCount), 10 * MEBIBYTE}, {FIELD(consonantCount), 0},
          {FIELD(longestWord), 79}, {FIELD(shortestWord), 11}, {FIELD(longestLine), 0}, {FIELD(shortestLine), 0},
          {FIELD(contractionCount), 0}, {FIELD(bracketCount), 0}},
         {{"aaaaaaaaaaaaaaaaaaa", 132731}, {"aaaaaaaaaaa", 1}}},
        // 1 MiB of Z = 13273 pieces of 79 and a last line of 9 with its
        // newline, then the line "end": 13275 lines and as many words.
        {"OneMebibyteWord", std::string(MEBIBYTE, 'Z') + "\nend\n",
         {{FIELD(totalLines), 13275}, {FIELD(blankLines), 0}, {FIELD(totalWords), 13275}, {FIELD(uniqueWords), 3},
          {FIELD(totalChars), MEBIBYTE + 3}, {FIELD(totalCharsWithSpaces), MEBIBYTE + 5}, {FIELD(whitespaceCount), 0},
          {FIELD(tabCount), 0}, {FIELD(totalSentences), 1}, {FIELD(totalParagraphs), 1},
          {FIELD(upperCount), MEBIBYTE}, {FIELD(lowerCount), 3}, {FIELD(digitCount), 0}, {FIELD(specialCount), 0},
          {FIELD(vowelCount), 1}, {FIELD(consonantCount), MEBIBYTE + 2}, {FIELD(longestWord), 79},
          {FIELD(shortestWord), 3}, {FIELD(longestLine), 9}, {FIELD(shortestLine), 3}, {FIELD(contractionCount), 0},
          {FIELD(bracketCount), 0}},
         {{"zzzzzzzzzzzzzzzzzzz", 13273}, {"zzzzzzzzz", 1}, {"end", 1}}},
    };
    // clang-format on
    return rows;
}

class BadInputScan : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputScan, GivesExactFigures) {
    const BadInput& row = GetParam();
    const auto stats = ScanBytes(row.bytes);
    const TextStatistics& s = *stats;
    for (const testing::Field& pinned : PINNED_ON_EVERY_ROW) {
        const auto named = std::count_if(row.expected.begin(), row.expected.end(),
                                         [&](const FieldValue& e) { return e.field.member == pinned.member; });
        EXPECT_EQ(named, 1) << "the row must pin " << pinned.name << " once";
    }
    for (const FieldValue& expected : row.expected)
        EXPECT_EQ(s.*expected.field.member, expected.value) << expected.field.name;
    std::vector<std::pair<std::string, Count>> words;
    for (Count i = 0; i < s.uniqueWords; ++i) words.emplace_back(s.words[i].text, s.words[i].count);
    EXPECT_EQ(words, row.words);
    EXPECT_EQ(FinishedRecordViolations(s, row.bytes.size()), std::vector<std::string>{});
    EXPECT_EQ(ReportFrameViolations(ReportFor(row.bytes), s), std::vector<std::string>{});
}

// What the runtime's text mode makes of a file's bytes: nothing on Linux. On
// Windows CR LF reads as LF and byte 0x1A ends the input.
std::string AsReadInTextMode(const std::string& bytes) {
#ifdef _WIN32
    std::string read;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\x1A') break;
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        read.push_back(bytes[i]);
    }
    return read;
#else
    return bytes;
#endif
}

// Through the exported function and a real file: the run succeeds and its
// report is the one the same bytes, as text mode reads them, give in memory.
TEST_P(BadInputScan, FileRunSucceedsWithTheSameReport) {
    const BadInput& row = GetParam();
    ScratchFolder folder;
    const std::string input = folder.Path("input.bin");
    const std::string report = folder.Path("report.txt");
    WriteFile(input, row.bytes);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int32_t result = TextFileCheck(testing::Utf16(input).c_str(), testing::Utf16(report).c_str());
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(result, TEXTFILECHECK_RESULT_SUCCESS);
    EXPECT_EQ(testing::ReadReport(report), ReportFor(AsReadInTextMode(row.bytes), input.c_str()));
}

INSTANTIATE_TEST_SUITE_P(Inputs, BadInputScan, ::testing::ValuesIn(BadInputs()),
                         [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

// The whole report of a binary file: control characters and bytes above 127
// in the listing of the most frequent characters, shown as the raw bytes.
TEST(BadInputReport, EveryByteAscendingMatchesGolden) {
    EXPECT_EQ(ReportFor(AscendingBytes(), "every-byte.bin"), Golden("every-byte.report"));
}

TEST(BadInputReport, NulBytesOnlyReportsLikeAnEmptyFile) {
    EXPECT_EQ(ReportFor(std::string(4096, '\0'), "empty.txt"), Golden("empty.report"));
}

#if defined(__GLIBC__)
// fopencookie, which makes a stream of the test's own, is glibc's.
// A stream that delivers its bytes in reads of at most chunk bytes and then
// fails with EIO, like a disk that stops being readable in the middle of a
// file. The scan stops there and keeps what it read; the stream reports
// the error, which the entry point turns into a failed run (the read-error
// test of text_file_check_test covers that path on a real file).
struct FailingSource {
    std::string bytes;
    std::size_t chunk;
    std::size_t offset;
};

ssize_t ReadThenFail(void* cookie, char* buffer, std::size_t size) {
    auto& source = *static_cast<FailingSource*>(cookie);
    if (source.offset == source.bytes.size()) {
        errno = EIO;
        return -1;
    }
    std::size_t length = std::min({size, source.chunk, source.bytes.size() - source.offset});
    std::memcpy(buffer, source.bytes.data() + source.offset, length);
    source.offset += length;
    return static_cast<ssize_t>(length);
}

struct MidScanFailure {
    const char* name;
    std::string before;  // what the stream delivers before it fails
    std::size_t chunk;
    Count lines, words, examined;
};

void PrintTo(const MidScanFailure& row, std::ostream* os) { *os << row.name; }

class ReadFailingMidScan : public ::testing::TestWithParam<MidScanFailure> {};

TEST_P(ReadFailingMidScan, KeepsWhatWasReadAndReportsTheError) {
    const MidScanFailure& row = GetParam();
    FailingSource source{row.before, row.chunk, 0};
    cookie_io_functions_t functions{};
    functions.read = ReadThenFail;
    std::FILE* stream = fopencookie(&source, "r", functions);
    ASSERT_NE(stream, nullptr);
    auto stats = std::make_unique<TextStatistics>();
    ResetStatistics(*stats);
    testing::ScanStream(stream, *stats);
    EXPECT_NE(std::ferror(stream), 0);
    std::fclose(stream);
    EXPECT_EQ(stats->totalLines, row.lines);
    EXPECT_EQ(stats->totalWords, row.words);
    EXPECT_EQ(stats->totalCharsWithSpaces, row.examined);
    EXPECT_EQ(FinishedRecordViolations(*stats, row.before.size()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ReadFailingMidScan,
    ::testing::Values(MidScanFailure{"AtOnce", "", 4096, 0, 0, 0},
                      MidScanFailure{"AfterWholeLines", RepeatText("Tea is ready.\n", 5), 4096, 5, 15, 70},
                      MidScanFailure{"InsideALine", "Tea is ready.\nTea is", 4096, 2, 5, 20},
                      // 50000 bytes in reads of 7: the error comes after the reader's buffer refilled.
                      MidScanFailure{"AfterManySmallReads", RepeatText("one two\n", 6250), 7, 6250, 12500, 50000}),
    [](const ::testing::TestParamInfo<MidScanFailure>& info) { return std::string(info.param.name); });

#endif  // __GLIBC__

}  // namespace
}  // namespace textfilecheck
