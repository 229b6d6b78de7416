// The report as data: the figures of a record, the text report read back
// into them by the table-driven reader, and the JSON written from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "report/decimal_text.h"
#include "report/report_json.h"
#include "report/report_reader.h"
#include "report/report_recognition.h"
#include "report/report_summary.h"
#include "report/report_writer.h"
#include "support/scan_helpers.h"

namespace textfilecheck {
namespace {

using testing::Golden;
using testing::ReportFor;

// The standard fixes the sequence of mt19937, and the low eight bits are taken directly, without a
// distribution, so one seed gives the same bytes on every platform and a failure can be repeated.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// The words w0, w1 and so on come once each, but every third one is followed by "again w0." to
// give unequal counts and sentence ends. With distinct = 40 that happens for i = 0, 3, ... 39, 14
// times: w0 occurs 15 times, "again" 14 times and the other words once.
std::string ManyWords(int distinct) {
    std::string text;
    for (int i = 0; i < distinct; ++i) text += "w" + std::to_string(i) + (i % 3 == 0 ? " again w0. " : " ");
    return text + "\n";
}

struct Input {
    const char* name;
    std::string bytes;
};

// Inputs that reach every shape of the report: sections left out, each word
// listing, every byte value, no final newline.
std::vector<Input> Inputs() {
    // The random row draws 20000 bytes from 256 values, about 78 of each, so a value that never
    // occurs is practically ruled out, and the fixed seed keeps it that way.
    return {
        {"tea", Golden("tea.txt")},
        {"empty", ""},
        {"no final newline", "Tea is ready"},
        {"no letters", "123 456.\n"},
        {"vowels only", "aei oua.\n"},
        {"more than twenty words", ManyWords(40)},
        {"random bytes", RandomBytes(20000, 7)},
        {"every byte", Golden("every-byte.report")},
    };
}

// Figures and report text of the same input. The figures live inside the workspace on the heap, so
// moving a Figured leaves their address unchanged; a reference to them is good only as long as the
// Figured that owns them.
struct Figured {
    std::unique_ptr<ListingWorkspace> workspace = std::make_unique<ListingWorkspace>();
    std::string text;
};

// The path goes into the text alone, not into the figures, which is why callers that write JSON or
// summaries hand over a path separately. The scanned record is destroyed on return while callers
// go on reading the figures, so the figures must not point into it.
Figured FiguresOf(const std::string& bytes, const char* path) {
    Figured result;
    const std::unique_ptr<TextStatistics> stats = testing::ScanBytes(bytes);
    FillReportFigures(*stats, result.workspace->figures, *result.workspace);
    result.text = ReportFor(bytes, path);
    return result;
}

// Writes the report to a temporary stream and reads it back, for comparison with a text made from
// the same input. The path is passed as a C string and therefore ends at its first NUL.
std::string TextOf(const ReportFigures& figures, const std::string& path) {
    std::FILE* stream = testing::TemporaryStream();
    WriteReportText(stream, path.c_str(), figures);
    // The position after writing is the length of the text, so it has to be taken before the
    // rewind. The rewind is needed as well: C allows reading after writing on one stream only with
    // a flush or a repositioning between them.
    std::string text(static_cast<std::size_t>(std::ftell(stream)), '\0');
    std::rewind(stream);
    text.resize(std::fread(&text[0], 1, text.size(), stream));
    std::fclose(stream);
    return text;
}

// Percentages and field values are compared as printed text, so a difference in their digits or
// decimals shows. The ASSERTs in here leave only this helper; the calling test goes on with its
// next input.
void ExpectSameFigures(const ReportFigures& read, const ReportFigures& filled) {
    for (int i = 0; i < FIELD_COUNT; ++i)
        EXPECT_STREQ(read.values[i].text, filled.values[i].text) << REPORT_FIELDS[i].key;
    for (int s = 0; s < SECTION_COUNT; ++s) EXPECT_EQ(read.sectionShown[s], filled.sectionShown[s]) << s;
    // The loop below indexes both lists by one count, so unequal counts must stop here before it
    // reads entries that one side never filled. The word list is guarded in the same way.
    ASSERT_EQ(read.characterCount, filled.characterCount);
    for (int i = 0; i < read.characterCount; ++i) {
        EXPECT_EQ(read.characters[i].byte, filled.characters[i].byte);
        EXPECT_EQ(read.characters[i].count, filled.characters[i].count);
        EXPECT_STREQ(read.characters[i].percent.text, filled.characters[i].percent.text);
    }
    EXPECT_EQ(read.wordListingShown, filled.wordListingShown);
    EXPECT_EQ(read.wordListing, filled.wordListing);
    ASSERT_EQ(read.wordCount, filled.wordCount);
    for (int i = 0; i < read.wordCount; ++i) {
        EXPECT_STREQ(read.words[i].text, filled.words[i].text);
        EXPECT_EQ(read.words[i].count, filled.words[i].count);
    }
}

// The report is made in two ways, by WriteReportText from the filled figures and by ReportFor from
// the bytes, and both must agree byte for byte.
TEST(ReportFigures, TextWrittenFromFiguresIsTheReport) {
    for (const Input& input : Inputs()) {
        SCOPED_TRACE(input.name);
        const Figured figured = FiguresOf(input.bytes, "input.txt");
        EXPECT_EQ(TextOf(figured.workspace->figures, "input.txt"), figured.text);
    }
}

// A figure of a section that is left out is the empty string, not "0", so that the JSON can tell
// it from a real zero and write null. Without letters there is no case or vowel figure, yet the
// six digits are counted and the reading level and the word listing remain.
TEST(ReportFigures, LeftOutSectionsHaveNoFigures) {
    const Figured figured = FiguresOf("123 456.\n", "digits.txt");
    const ReportFigures& figures = figured.workspace->figures;
    EXPECT_STREQ(FigureValue(figures, FieldId::uppercase_percentage), "");
    EXPECT_STREQ(FigureValue(figures, FieldId::vowel_consonant_ratio), "");
    EXPECT_STREQ(FigureValue(figures, FieldId::digits), "6");
    EXPECT_STREQ(FigureValue(figures, FieldId::reading_level), "Very Easy (5th grade)");
    EXPECT_TRUE(figures.wordListingShown);
}

// The round trip: what the reader takes from the text must equal what was filled from the record.
// The path comes back as data and size and is compared by that size, not as a zero-terminated
// string.
TEST(ReportReader, ReadsBackEveryFigureOfEveryShape) {
    for (const Input& input : Inputs()) {
        SCOPED_TRACE(input.name);
        const Figured figured = FiguresOf(input.bytes, "some/input.txt");
        const auto read = std::make_unique<ReportFigures>();
        ReportPath path{};
        ASSERT_TRUE(ReadReportText(figured.text.data(), figured.text.size(), *read, path));
        EXPECT_EQ(std::string(path.data, path.size), "some/input.txt");
        ExpectSameFigures(*read, figured.workspace->figures);
    }
}

// A path may hold newlines and even the lines that follow it in the header.
TEST(ReportReader, PathWithNewlinesAndAFakeBodyStart) {
    // The second path imitates the start of the body. A reader that ended the path at the first
    // "BASIC STATISTICS:" would return just "x" and read 7 lines where the input has 1.
    const std::vector<std::string> paths = {
        "two\nlines.txt",
        "x\n\nBASIC STATISTICS:\n  Total Lines:              7\n",
        "\n\nBASIC STATISTICS:\n",
        std::string("\xff\xfe raw bytes"),
        "",
    };
    for (const std::string& given : paths) {
        SCOPED_TRACE(given);
        const Figured figured = FiguresOf("Tea is ready.\n", given.c_str());
        const auto read = std::make_unique<ReportFigures>();
        ReportPath path{};
        ASSERT_TRUE(ReadReportText(figured.text.data(), figured.text.size(), *read, path));
        EXPECT_EQ(std::string(path.data, path.size), given);
        ExpectSameFigures(*read, figured.workspace->figures);
    }
}

// Changes the first occurrence only. A pattern that is not found fails the test by itself, so a
// row cannot quietly stay unchanged after the wording of the report changes.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Each row changes one thing that the writer never writes.
TEST(ReportReader, RefusesWhatTheWriterDoesNotWrite) {
    // The common base of the rows. The round trip above shows that a report on this input is
    // accepted, so a refusal below comes from the one change in the row.
    const std::string tea = ReportFor(Golden("tea.txt"), "tea.txt");
    const std::string rule(70, '=');
    // The row without the closing rule drops 71 bytes, the 70 signs and their newline, and keeps
    // the blank line before them. The count out of range has twenty nines, more than 64 bits can
    // hold, and must be refused rather than wrapped or clamped.
    const struct {
        const char* name;
        std::string text;
    } rows[] = {
        {"label changed", Replaced(tea, "  Total Words:  ", "  Total Wordz:  ")},
        {"padding one short", Replaced(tea, "  Total Words:              3", "  Total Words:             3")},
        {"leading zero", Replaced(tea, "  Total Words:              3", "  Total Words:              03")},
        {"decimal places", Replaced(tea, "3.33 characters", "3.3 characters")},
        {"suffix changed", Replaced(tea, "spaces per tab", "spaces a tab")},
        {"unknown level", Replaced(tea, "Standard (8th-9th grade)", "Standard")},
        {"line missing", Replaced(tea, "  Tabs:                     0\n", "")},
        {"section title", Replaced(tea, "WORD ANALYSIS:", "WORDS ANALYSIS:")},
        {"rank skipped", Replaced(tea, "  2. is (1)", "  3. is (1)")},
        {"word with its count cut", Replaced(tea, "  2. is (1)", "  2. is (1")},
        {"character line", Replaced(tea, "':                 14.29%", "':                14.29%")},
        {"blank line between sections", Replaced(tea, "\n\nCHARACTER BREAKDOWN:", "\nCHARACTER BREAKDOWN:")},
        {"no closing rule line", tea.substr(0, tea.size() - rule.size() - 1)},
        {"text after the closing rule", tea + "more\n"},
        {"no final newline", tea.substr(0, tea.size() - 1)},
        {"title", Replaced(tea, "TEXT FILE ANALYSIS REPORT", "TEXT FILE ANALYSIS")},
        {"count out of range",
         Replaced(tea, "  Total Words:              3", "  Total Words:              99999999999999999999")},
        {"empty", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto read = std::make_unique<ReportFigures>();
        ReportPath path{};
        EXPECT_FALSE(ReadReportText(row.text.data(), row.text.size(), *read, path));
    }
}

// AppendReportJson ends without a line end; the newline is added here because the golden files
// have one.
std::string JsonOf(const std::string& bytes, const std::string& path) {
    const Figured figured = FiguresOf(bytes, path.c_str());
    std::string json;
    AppendReportJson(json, figured.workspace->figures, path.data(), path.size());
    return json + "\n";
}

TEST(ReportJson, GoldenReports) {
    EXPECT_EQ(JsonOf(Golden("tea.txt"), "tea.txt"), Golden("tea.json"));
    EXPECT_EQ(JsonOf(Golden("empty.txt"), "empty.txt"), Golden("empty.json"));
}

// The byte E9 would start a three-byte sequence, but a full stop follows it, so the name is not
// UTF-8. The text form shows U+FFFD (EF BF BD) in its place, which loses the byte; the hex key
// keeps all eight bytes, 63 61 66 e9 2e 74 78 74. For a valid name the hex key is null.
TEST(ReportJson, PathNotUtf8GetsItsBytesInHex) {
    const std::string json = JsonOf("a\n", "caf\xe9.txt");
    EXPECT_NE(json.find("\"input_path\": \"caf\xef\xbf\xbd.txt\", \"input_path_hex\": \"636166e92e747874\""),
              std::string::npos)
        << json;
    const std::string valid = JsonOf("a\n", "caf\xc3\xa9.txt");
    EXPECT_NE(valid.find("\"input_path\": \"caf\xc3\xa9.txt\", \"input_path_hex\": null"), std::string::npos) << valid;
}

TEST(ReportJson, StringsEscapedAsPythonsJsonModuleDoes) {
    const struct {
        std::string bytes;
        const char* json;
    } rows[] = {
        {"plain", "\"plain\""},
        {"quote \" and backslash \\", "\"quote \\\" and backslash \\\\\""},
        {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\x7f\""},
        {std::string("\0", 1), "\"\\u0000\""},
        {"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
        // Not UTF-8: a lone continuation byte, a cut sequence, an overlong
        // form, a surrogate, beyond U+10FFFF: one U+FFFD per byte.
        {"\x80", "\"\xef\xbf\xbd\""},
        {"\xe2\x82", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
        {"\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
        {"\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
        {"\xf4\x90\x80\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
    };
    for (const auto& row : rows) {
        std::string json;
        AppendJsonString(json, row.bytes.data(), row.bytes.size());
        EXPECT_EQ(json, row.json) << row.bytes;
    }
}

// Six characters are read, the space and the newline included, and three of them are E9 (233),
// hence 50.00 percent.
TEST(ReportJson, CharactersBeyondAsciiHaveNoCharacterButTheirByte) {
    const std::string json = JsonOf("\xe9\xe9\xe9 a\n", "x");
    EXPECT_NE(json.find("{\"char\": null, \"byte\": 233, \"count\": 3, \"percent\": 50.00}"), std::string::npos)
        << json;
}

// The cells of CSV rows as a reader of RFC 4180 splits them.
std::vector<std::vector<std::string>> CsvRows(const std::string& csv) {
    // Begins with one row of one empty cell, so that characters can be appended at once; a comma
    // opens the next cell and CR LF the next row.
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one, and the index skips its partner; a
            // single one closes the cell. Commas and line ends are plain text here, so "a,b.txt"
            // in quotes stays one cell.
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') rows.back().back() += csv[++i];
            else if (c == '"') quoted = false;
            else rows.back().back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().emplace_back();
        } else if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') {
            ++i;
            rows.emplace_back(1);
        } else {
            rows.back().back() += c;
        }
    }
    // The final CR LF has already opened an empty row, which is dropped. The text must therefore
    // end with CR LF, or its last real row would be lost.
    rows.pop_back();  // after the last line end
    return rows;
}

TEST(ReportSummary, CsvCellsSurviveCommasQuotesAndLineEnds) {
    const Figured figured = FiguresOf(Golden("tea.txt"), "x");
    const std::vector<std::string> paths = {"plain.txt", "a,b.txt", "say \"hi\".txt", "two\nlines\r\n.txt",
                                            "caf\xe9.txt"};
    std::string csv;
    AppendSummaryHeader(csv, SummaryFormat::Csv);
    for (const std::string& path : paths)
        AppendSummaryRow(csv, SummaryFormat::Csv, &figured.workspace->figures, path.data(), path.size(), nullptr);
    // A file that failed has no figures: null is passed for them, together with a message.
    const std::string gone = "gone, \"really\"";
    AppendSummaryRow(csv, SummaryFormat::Csv, nullptr, gone.data(), gone.size(), "Cannot open file 'gone'");
    const std::vector<std::vector<std::string>> rows = CsvRows(csv);
    ASSERT_EQ(rows.size(), paths.size() + 2);
    // The fields, plus the path, its hex form and the error. A figure's column is 2 plus its
    // FieldId, which ties the order of the enum to that of the columns.
    const std::size_t columns = static_cast<std::size_t>(FIELD_COUNT) + 3;
    for (const auto& row : rows) EXPECT_EQ(row.size(), columns);
    EXPECT_EQ(rows[0].front(), PATH_KEY);
    EXPECT_EQ(rows[0].back(), SUMMARY_ERROR_KEY);
    // The last path is left out because it is not UTF-8 and its first cell differs from the bytes
    // given; it is checked as rows[5] below.
    for (std::size_t i = 0; i < paths.size() - 1; ++i) {
        EXPECT_EQ(rows[i + 1][0], paths[i]);
        EXPECT_EQ(rows[i + 1][1], "");
        EXPECT_EQ(rows[i + 1][2 + static_cast<int>(FieldId::total_words)], "3");
        EXPECT_EQ(rows[i + 1][2 + static_cast<int>(FieldId::average_word_length)], "3.33");
        EXPECT_EQ(rows[i + 1].back(), "");
    }
    EXPECT_EQ(rows[5][0], "caf\xef\xbf\xbd.txt");
    EXPECT_EQ(rows[5][1], "636166e92e747874");
    const std::vector<std::string>& failed = rows.back();
    EXPECT_EQ(failed[0], "gone, \"really\"");
    for (std::size_t i = 2; i + 1 < failed.size(); ++i) EXPECT_EQ(failed[i], "") << i;
    EXPECT_EQ(failed.back(), "Cannot open file 'gone'");
}

// The newline in the path "a\nb" must be escaped, or the count of line ends would be three instead
// of two. Null stands both for a figure of a left-out section and for the figures of a file that
// failed.
TEST(ReportSummary, JsonLinesHaveOneObjectALine) {
    const Figured figured = FiguresOf("", "x");
    std::string lines;
    AppendSummaryHeader(lines, SummaryFormat::JsonLines);
    EXPECT_EQ(lines, "");
    AppendSummaryRow(lines, SummaryFormat::JsonLines, &figured.workspace->figures, "a\nb", 3, nullptr);
    AppendSummaryRow(lines, SummaryFormat::JsonLines, nullptr, "c", 1, "Cannot open file 'c'");
    ASSERT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);
    EXPECT_EQ(lines.find("{\"input_path\": \"a\\nb\", \"input_path_hex\": null, \"total_lines\": 0, "), 0u) << lines;
    EXPECT_NE(lines.find("\"uppercase_percentage\": null, "), std::string::npos);
    // One search across the line end shows that the first object closes with a null error and that
    // the second follows directly.
    EXPECT_NE(lines.find(", \"error\": null}\n{\"input_path\": \"c\", "), std::string::npos);
    EXPECT_NE(lines.find("\"total_lines\": null, "), std::string::npos);
    EXPECT_NE(lines.find(", \"error\": \"Cannot open file 'c'\"}\n"), std::string::npos);
}

// The ending counts with its dot: the bare name "jsonl" gives CSV, as does "-".
TEST(ReportSummary, FormatFromTheFileName) {
    EXPECT_EQ(SummaryFormatOf("all.jsonl", 9), SummaryFormat::JsonLines);
    EXPECT_EQ(SummaryFormatOf("all.csv", 7), SummaryFormat::Csv);
    EXPECT_EQ(SummaryFormatOf("jsonl", 5), SummaryFormat::Csv);
    EXPECT_EQ(SummaryFormatOf("-", 1), SummaryFormat::Csv);
}

// Passes the first and the last bytes of the file, as many as the limit allows. In a file shorter
// than the limit both views cover the whole of it and overlap; the minimum also keeps the start of
// the tail from going below zero.
bool Recognised(const std::string& file) {
    const std::size_t end = std::min(file.size(), REPORT_RECOGNITION_BYTES);
    return IsWholeReport(std::string_view(file).substr(0, end), std::string_view(file).substr(file.size() - end),
                         file.size());
}

// The JSON report and the summaries are outputs of ours that may be
// replaced like a text report; files that only look like them are not.
TEST(ReportRecognition, JsonReportsAndSummariesOfOurs) {
    const std::string json = Golden("tea.json");
    const Figured figured = FiguresOf("Tea.\n", "x");
    std::string csv;
    AppendSummaryHeader(csv, SummaryFormat::Csv);
    AppendSummaryRow(csv, SummaryFormat::Csv, &figured.workspace->figures, "x", 1, nullptr);
    std::string lines;
    AppendSummaryRow(lines, SummaryFormat::JsonLines, &figured.workspace->figures, "x", 1, nullptr);
    AppendSummaryRow(lines, SummaryFormat::JsonLines, nullptr, "y", 1, "Cannot open file 'y'");
    // The header alone counts, being a summary without rows. The cut rows lose their last line
    // end, and in the LF row Replaced alters the header's line end only, which is enough for a
    // refusal.
    const struct {
        const char* name;
        std::string file;
        bool ours;
    } rows[] = {
        {"JSON report", json, true},
        {"JSON report cut by one byte", json.substr(0, json.size() - 1), false},
        {"JSON report and a second line", json + "{}\n", false},
        {"JSON of another schema", "{\"$schema\": \"https://json-schema.org/draft/2020-12/schema\", \"a\": 1}\n",
         false},
        {"JSON without our key first", "{\"a\": 1, \"$schema\": \"x\"}\n", false},
        {"CSV summary", csv, true},
        {"CSV summary cut inside its last row", csv.substr(0, csv.size() - 4), false},
        {"CSV header alone", csv.substr(0, csv.find("\r\n") + 2), true},
        {"CSV of someone else", "name,total_lines\r\nx,1\r\n", false},
        {"CSV header with LF alone", Replaced(csv, "\r\n", "\n"), false},
        {"JSON Lines summary", lines, true},
        {"JSON Lines cut", lines.substr(0, lines.size() - 2), false},
        {"JSON Lines of someone else", "{\"input_path\": \"x\", \"size\": 1}\n", false},
    };
    for (const auto& row : rows) EXPECT_EQ(Recognised(row.file), row.ours) << row.name;
}

// LLONG_MIN is the edge case: its magnitude, 9223372036854775808, does not fit in a long long, so
// negating the value first would overflow. 4294967301 is 2^32 + 5 and would print as 5 if cut to
// 32 bits.
TEST(FormatCount, EveryWidth) {
    const struct {
        long long value;
        const char* text;
    } rows[] = {{0, "0"},
                {7, "7"},
                {-7, "-7"},
                {4294967301LL, "4294967301"},
                {LLONG_MAX, "9223372036854775807"},
                {LLONG_MIN, "-9223372036854775808"}};
    for (const auto& row : rows) EXPECT_STREQ(FormatCount(row.value).text, row.text);
}

}  // namespace
}  // namespace textfilecheck
