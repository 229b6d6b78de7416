// Inputs no text file should hold, and paths no user would type: binary
// bytes, NUL bytes, a 10 MiB line, a 1 MiB word, and file names with every
// kind of character. Each has its exact outcome, and every finished scan also
// satisfies the identities of support/finished_scan_checks.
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
#include "support/scan_helpers.h"
#include "textfilecheck/textfilecheck.h"

#ifndef TEXTFILECHECK_GOLDEN_DIR
#error "TEXTFILECHECK_GOLDEN_DIR must name the folder of the golden reports"
#endif

namespace textfilecheck {
namespace {

using testing::FinishedRecordViolations;
using testing::ReadFile;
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

// The figures of one finished scan; every field is checked on every row.
struct Figures {
    Count lines, blank, words, unique, chars, examined, whitespace, tabs, sentences, paragraphs;
    Count upper, lower, digits, special, vowels, consonants;
    Count longestWord, shortestWord, longestLine, shortestLine, contractions, brackets;
};

struct BadInput {
    const char* name;
    std::string bytes;
    Figures expected;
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
         {4, 0, 13, 3, 241, 245, 4, 0, 3, 1, 26, 26, 10, 179, 10, 42, 26, 1, 0, 0, 1, 6},
         {{"0123456789", 1}, {"abcdefghijklmnopqrs", 2}, {"z", 1}}},
        // Pieces 255-177, 176-98, 97-19, 18-10 (ends with the newline, length
        // 8) and 9-0, examined up to the final NUL. The apostrophe follows
        // '(' and so is no contraction.
        {"EveryByteDescending", DescendingBytes(),
         {5, 0, 14, 3, 249, 255, 5, 1, 3, 1, 26, 26, 10, 187, 10, 42, 26, 1, 8, 8, 0, 6},
         {{"zyxwvutsrqponmlkjih", 2}, {"a", 1}, {"9876543210", 1}}},
        // Every piece starts with NUL, so nothing at all is examined.
        {"NulBytesOnly", std::string(4096, '\0'),
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {}},
        {"NulBytesBeforeEveryNewline", RepeatText(std::string("\0\n", 2), 500),
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {}},
        // The NUL ends the first piece after "a": a line without length.
        {"NulInsideALine", std::string("a\0b\nc\n", 6),
         {2, 0, 2, 2, 2, 3, 0, 0, 1, 1, 0, 2, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0},
         {{"a", 1}, {"c", 1}}},
        // 10 MiB = 132731 pieces of 79 bytes and one of 11: each a line
        // without length and a word, stored by at most 19 letters.
        {"TenMebibyteLineWithoutNewline", std::string(10 * MEBIBYTE, 'a'),
         {132732, 0, 132732, 2, 10 * MEBIBYTE, 10 * MEBIBYTE, 0, 0, 1, 1, 0, 10 * MEBIBYTE, 0, 0, 10 * MEBIBYTE, 0,
          79, 11, 0, 0, 0, 0},
         {{"aaaaaaaaaaaaaaaaaaa", 132731}, {"aaaaaaaaaaa", 1}}},
        // 1 MiB of Z = 13273 pieces of 79 and a last line of 9 with its
        // newline, then the line "end": 13275 lines and as many words.
        {"OneMebibyteWord", std::string(MEBIBYTE, 'Z') + "\nend\n",
         {13275, 0, 13275, 3, MEBIBYTE + 3, MEBIBYTE + 5, 0, 0, 1, 1, MEBIBYTE, 3, 0, 0, 1, MEBIBYTE + 2, 79, 3, 9, 3,
          0, 0},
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
    const Figures& e = row.expected;
    const std::pair<const char*, std::pair<Count, Count>> fields[] = {
        {"totalLines", {s.totalLines, e.lines}},
        {"blankLines", {s.blankLines, e.blank}},
        {"totalWords", {s.totalWords, e.words}},
        {"uniqueWords", {s.uniqueWords, e.unique}},
        {"totalChars", {s.totalChars, e.chars}},
        {"totalCharsWithSpaces", {s.totalCharsWithSpaces, e.examined}},
        {"whitespaceCount", {s.whitespaceCount, e.whitespace}},
        {"tabCount", {s.tabCount, e.tabs}},
        {"totalSentences", {s.totalSentences, e.sentences}},
        {"totalParagraphs", {s.totalParagraphs, e.paragraphs}},
        {"upperCount", {s.upperCount, e.upper}},
        {"lowerCount", {s.lowerCount, e.lower}},
        {"digitCount", {s.digitCount, e.digits}},
        {"specialCount", {s.specialCount, e.special}},
        {"vowelCount", {s.vowelCount, e.vowels}},
        {"consonantCount", {s.consonantCount, e.consonants}},
        {"longestWord", {s.longestWord, e.longestWord}},
        {"shortestWord", {s.shortestWord, e.shortestWord}},
        {"longestLine", {s.longestLine, e.longestLine}},
        {"shortestLine", {s.shortestLine, e.shortestLine}},
        {"contractionCount", {s.contractionCount, e.contractions}},
        {"bracketCount", {s.bracketCount, e.brackets}},
    };
    for (const auto& field : fields) EXPECT_EQ(field.second.first, field.second.second) << field.first;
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
    EXPECT_EQ(ReportFor(AscendingBytes(), "every-byte.bin"),
              ReadFile(std::string(TEXTFILECHECK_GOLDEN_DIR) + "/every-byte.report"));
}

TEST(BadInputReport, NulBytesOnlyReportsLikeAnEmptyFile) {
    EXPECT_EQ(ReportFor(std::string(4096, '\0'), "empty.txt"),
              ReadFile(std::string(TEXTFILECHECK_GOLDEN_DIR) + "/empty.report"));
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

// A file name as the host passes it (UTF-16, bytes that are not UTF-8 as
// U+DC80 + byte) and as the file system knows it.
struct OddName {
    const char* name;
    std::u16string wide;
    std::string narrow;
};

void PrintTo(const OddName& row, std::ostream* os) { *os << row.name; }

// ASCII name: the same characters in both forms.
OddName Ascii(const char* name, const std::string& text) {
    return {name, std::u16string(text.begin(), text.end()), text};
}

std::string AsciiRange(int first, int last) {
    std::string text;
    for (int value = first; value <= last; ++value)
        if (value != '/') text.push_back(static_cast<char>(value));
    return text;
}

#ifdef _WIN32
// Windows forbids control characters and <>:"/\\|?* in names, drops
// trailing spaces and dots, and takes narrow names in the ANSI code page
// 1252, so its rows are the names it can hold.
std::string WindowsPrintableAscii() {
    std::string text;
    for (char c : AsciiRange(32, 126))
        if (std::strchr("<>:\"\\|?*", c) == nullptr) text.push_back(c);
    return text;
}

const std::vector<OddName>& OddNames() {
    static const std::vector<OddName> rows = {
        Ascii("Spaces", " lead and inner spaces"),
        Ascii("ShellCharacters", "q'`$(x);&=+,!#~[]{}"),
        Ascii("PrintfDirectives", "%s%d%n%%%x%99999999s"),
        Ascii("LeadingDashAndDots", "-n...x"),
        Ascii("EveryPrintableAsciiWindowsAllows", WindowsPrintableAscii()),
        {"CodePage1252Letters", u"caf\u00e9-\u00ff-\u20ac", "caf\xe9-\xff-\x80"},
    };
    return rows;
}
#else
OddName EscapedHighBytes() {
    OddName row{"BytesDelTo255", u"", ""};
    for (int value = 0x7F; value <= 0xFF; ++value) {
        row.wide.push_back(static_cast<char16_t>(value < 0x80 ? value : 0xDC00 + value));
        row.narrow.push_back(static_cast<char>(value));
    }
    return row;
}

const std::vector<OddName>& OddNames() {
    static const std::vector<OddName> rows = {
        Ascii("SpacesAndTabs", " lead and\ttab trail "),
        Ascii("ShellCharacters", "q'\"`$(x);&|<>*?[]{}!#~=+,"),
        Ascii("PrintfDirectives", "%s%d%n%%%x%99999999s"),
        Ascii("Backslashes", "back\\slash\\"),
        Ascii("NewlineAndCarriageReturn", "line\nbreak\r"),
        Ascii("LeadingDashAndDots", "-n..."),
        Ascii("ControlCharacters", AsciiRange(1, 31)),
        Ascii("EveryPrintableAscii", AsciiRange(32, 126)),
        EscapedHighBytes(),
        {"LatinCjkAndEmoji", u"caf\u00e9-\u4e2d\u6587-\U0001F600",
         "caf\xc3\xa9-\xe4\xb8\xad\xe6\x96\x87-\xf0\x9f\x98\x80"},
    };
    return rows;
}

#endif

class OddPath : public ::testing::TestWithParam<OddName> {};

TEST_P(OddPath, IsOpenedShownAndReportedByteForByte) {
    const OddName& row = GetParam();
    ScratchFolder folder;
    const std::string input = folder.Path(row.narrow);
    const std::string report = folder.Path(row.narrow + ".r");
    ASSERT_LT(report.size(), 200u) << "the case must fit the path buffer";
    WriteFile(input, "Tea is ready.\n");
    const std::u16string folderWide = testing::Utf16(folder.root() + "/");
    const std::u16string wideInput = folderWide + row.wide;
    const std::u16string wideReport = wideInput + u".r";
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int32_t result = TextFileCheck(wideInput.c_str(), wideReport.c_str());
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(result, TEXTFILECHECK_RESULT_SUCCESS);
    EXPECT_EQ(out,
              "Analyzing file: " + input + "\nPlease wait...\n\nAnalysis complete!\nReport saved to: " + report + "\n");
    EXPECT_EQ(testing::ReadReport(report), ReportFor("Tea is ready.\n", input.c_str()));
}

INSTANTIATE_TEST_SUITE_P(Names, OddPath, ::testing::ValuesIn(OddNames()),
                         [](const ::testing::TestParamInfo<OddName>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace textfilecheck
