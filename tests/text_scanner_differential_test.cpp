// The scanner against the reference scan of tests/support/reference_scan.h.
// Random inputs mix words, separators, NULs, bytes above 127 and lines
// longer than a piece, so that every shortcut the real scanner takes (block
// masks, word runs, the histogram, the hash index) is checked against the
// slow way of getting the same figures.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "scan/piece_reader.h"
#include "scan/scanner_table.h"
#include "scan/text_scanner.h"
#include "support/differential_inputs.h"
#include "support/reference_scan.h"
#include "support/scan_helpers.h"

namespace textfilecheck {
namespace {

// The ways a one-pass scan counts its histogram: by single bytes (the
// default below a long text), by byte pairs from the first block, and by
// pairs from the second block with the pair table folded before every block.
struct HistogramWay {
    const char* name;
    std::uint64_t pairsFrom;
    std::uint64_t pairsBeforeFold;
};
constexpr HistogramWay HISTOGRAM_WAYS[] = {
    {"single bytes", UINT64_MAX, UINT64_MAX},
    {"byte pairs", 0, UINT64_MAX},
    {"byte pairs from the second block, folded before every block", 1, 0},
};

// Scans bytes every histogram way with the scanner record given (null: the
// one the tests' settings name) and compares each scan with the reference.
void ExpectSameScan(const std::string& bytes, const Scanner* scanner = nullptr) {
    const auto reference = testing::ScanBytesByReference(bytes);
    for (const HistogramWay& way : HISTOGRAM_WAYS) {
        ScanSettings settings = testing::TestScanSettings();
        if (scanner != nullptr) settings.scanner = scanner;
        settings.threads = 1;
        settings.pairsFrom = way.pairsFrom;
        settings.pairsBeforeFold = way.pairsBeforeFold;
        const auto stats = testing::ScanBytesWith(bytes, settings);
        std::string differences;
        for (const std::string& difference : testing::DifferencesFromReference(*stats, *reference))
            differences += "\n  " + difference;
        EXPECT_TRUE(differences.empty()) << "the scan by " << way.name
                                         << " differs from the reference scan:" << differences;
    }
}

using testing::InputShape;

// A block of spaces that ends where a word begins: a line of 56 spaces and
// "x" (the word starts at the last bit a one-window run measures), with 55
// and 57 spaces beside it, placed at every offset into a 64-byte group by a
// line of 0 to 62 letters before it, each text scanned on its own, by every
// scanner record this processor runs.
class SpacesThenWord : public ::testing::TestWithParam<const Scanner*> {};

TEST_P(SpacesThenWord, MatchesPlainModelAtEveryBlockOffset) {
    for (const std::size_t spaces : {std::size_t{56}, std::size_t{55}, std::size_t{57}})
        for (std::size_t shift = 0; shift < 64; ++shift) {
            SCOPED_TRACE(std::to_string(spaces) + " spaces and x, shifted by " + std::to_string(shift));
            const std::string before = shift == 0 ? "" : std::string(shift - 1, 'y') + "\n";
            ExpectSameScan(before + std::string(spaces, ' ') + "x\n", GetParam());
        }
}

INSTANTIATE_TEST_SUITE_P(Scanners, SpacesThenWord, ::testing::ValuesIn(testing::RunnableScannerList()),
                         [](const ::testing::TestParamInfo<const Scanner*>& info) {
                             return std::string(info.param->name);
                         });

class ScanTextDifferential : public ::testing::TestWithParam<InputShape> {};

TEST_P(ScanTextDifferential, MatchesPlainModel) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ExpectSameScan(testing::MakeInput(GetParam(), seed));
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScanTextDifferential, ::testing::ValuesIn(testing::DifferentialShapes()),
                         [](const ::testing::TestParamInfo<InputShape>& info) { return std::string(info.param.name); });

TEST(ScanTextDifferential, MatchesPlainModelOnRandomBytes) {
    int round = 0;
    for (const std::string& bytes : testing::RandomByteInputs()) {
        SCOPED_TRACE("round " + std::to_string(round++));
        ExpectSameScan(bytes);
    }
}

TEST(ScanTextDifferential, MatchesPlainModelOnWordsOfEveryLengthAtEveryOffset) {
    ExpectSameScan(testing::WordsOfEveryLengthAtEveryOffset());
}

// The same again once the word table is full, where words are counted in
// batches, with the table's own words among them so that counts go up.
TEST(ScanTextDifferential, MatchesPlainModelOnWordsOfEveryLengthAtEveryOffsetPastAFullTable) {
    ExpectSameScan(testing::WordsOfEveryLengthAtEveryOffsetPastAFullTable());
}

// Past a full table, a batch without "other" bytes tells a long run from a
// plain word by its length alone: the longest word of each text here is one
// such run, met only after the table is full, in prose of short words.
TEST(ScanTextDifferential, MatchesPlainModelOnALongRunPastAFullTableInPlainProse) {
    std::string fill;
    for (int word = 0; word < 1000; ++word) fill += "w" + std::to_string(word) + (word % 9 == 0 ? "\n" : " ");
    std::string prose;
    while (prose.size() < 3000) prose += "the cat sat on a mat\n";
    for (const std::size_t length : {std::size_t{54}, std::size_t{55}, std::size_t{56}, std::size_t{57},
                                     std::size_t{60}, std::size_t{78}, std::size_t{79}}) {
        SCOPED_TRACE("a run of " + std::to_string(length));
        ExpectSameScan(fill + prose + std::string(length, 'q') + "\n" + prose);
    }
}

// The same while the table fills, where a block's run starts are listed
// whole: a block of such pieces holds more runs than half its bytes.
TEST(ScanTextDifferential, MatchesPlainModelOnOneLetterWordsAcrossPieceCutsWhileFilling) {
    std::string piece;
    for (int word = 0; word < 40; ++word) piece += word == 39 ? "a" : "a ";
    std::string text;
    while (text.size() < 3 * READ_BLOCK_SIZE) text += piece;
    ExpectSameScan(text);
}

// A piece cut between two word bytes adds a run, so that a group of 64
// bytes can hold 33 run starts, not 32: one-letter words a space apart, 40
// to a piece of 79 bytes, on lines longer than a piece, past a full table,
// where the words go in batches of eight groups; plain words only, and with
// words of an "other" byte among them, which are put aside.
TEST(ScanTextDifferential, MatchesPlainModelOnOneLetterWordsAcrossPieceCutsPastAFullTable) {
    std::string fill;
    for (int word = 0; word < 1000; ++word) fill += "w" + std::to_string(word) + (word % 9 == 0 ? "\n" : " ");
    for (const char* other : {"a", "#", "b#"}) {
        SCOPED_TRACE(std::string("every fifth word ") + other);
        std::string piece;
        for (int word = 0; word < 40; ++word)
            piece += std::string(word % 5 == 4 ? other : "a") + (word == 39 ? "" : " ");
        std::string text = fill;
        for (int line = 0; line < 40; ++line) {
            for (int cut = 0; cut < 50; ++cut) text += piece;
            text += "\n";
        }
        ExpectSameScan(text);
    }
}

}  // namespace
}  // namespace textfilecheck

namespace textfilecheck {
namespace {

// Past a full table, the runs with an "other" byte are set apart from the
// plain ones for a whole block at once. Lines without a newline, cut every
// 79 bytes, put piece starts inside words and on "other" bytes: runs whose
// only "other" byte is their first at a piece start, runs of one "other"
// byte there, and mixed runs across 64-byte groups; by every record.
TEST(ScanTextDifferential, MatchesPlainModelOnOtherBytesAtPieceCutsPastAFullTable) {
    const testing::InputShape shape{"OtherBytesAtPieceCuts", "abcdefgh#\x80#", " -", 3000, 7, 300000};
    for (unsigned seed = 1; seed <= 2; ++seed) {
        const std::string text = testing::MakeInput(shape, seed);
        for (const Scanner* scanner : testing::RunnableScannerList()) {
            SCOPED_TRACE(std::string(scanner->name) + ", seed " + std::to_string(seed));
            ExpectSameScan(text, scanner);
        }
    }
}

}  // namespace
}  // namespace textfilecheck

namespace textfilecheck {
namespace {

// The shapes of lines that decide how a block is cut into pieces and how
// its lines are counted: lines of exactly 79 and 80 bytes and longer ones
// (fgets cuts every 79 bytes), pieces of whitespace alone before and behind
// a cut, NUL bytes (the rest of their piece is not examined), and an input
// whose last piece has no newline. Each is scanned at every offset into a
// 64-byte group, and across the end of the first read block, by every
// scanner record.
const char* const LINE_SHAPES[][2] = {
    {"78 letters", "*78\n"},
    {"79 letters", "*79\n"},
    {"80 letters", "*80\n"},
    {"157 letters: a cut and then 79 bytes", "*157\n"},
    {"158 letters", "*158\n"},
    {"79 spaces", "_79\n"},
    {"80 spaces", "_80\n"},
    {"79 spaces and a letter", "_79x\n"},
    {"a letter and 78 spaces", "x_78\n"},
    {"a letter and 157 spaces", "x_157\n"},
    {"a cut line then a blank one", "*90\n_5\n"},
    {"a letter alone, last", "x"},
    {"spaces alone, last", "_5"},
    {"70 spaces and a letter, last", "_70x"},
    {"79 letters, last", "*79"},
    {"80 letters, last", "*80"},
    {"a NUL inside a line", "ab@cd\n"},
    {"a NUL first", "@ x\n"},
    {"a NUL behind 79 bytes", "*85@*5\n"},
    {"a NUL at the end, last", "*10@"},
    {"a carriage return before the newline", "x\r\n"},
    {"78 letters and a carriage return", "*78\r\n"},
    {"a carriage return alone", "\r\n"},
    {"lines of 1, 100, 300 and 20 letters", "x\n*100\n*300\n*20\n"},
    {"lines of 157, 237 and 236 letters", "*157\n*237\n*236\n"},
    {"158 spaces and a letter: two empty pieces", "_158x\n"},
    {"237 spaces: three empty pieces and a blank line", "_237\n"},
    {"79 letters and 79 spaces", "*79_79\n"},
    {"a letter every 79 bytes", "x_78x_78x_78x\n"},
    {"800 letters: ten cuts", "*800\n"},
    {"blank lines, then a letter", "\n\n\n\n\n\nx\n"},
};

// A shape written out: "*N" is N letters, "_N" N spaces, "@" a NUL.
std::string LineShape(const char* shape) {
    std::string text;
    for (const char* at = shape; *at != '\0'; ++at) {
        if ((*at == '*' || *at == '_') && at[1] >= '0' && at[1] <= '9') {
            const char fill = *at == '*' ? 'q' : ' ';
            std::size_t count = 0;
            while (at[1] >= '0' && at[1] <= '9') count = 10 * count + static_cast<std::size_t>(*++at - '0');
            text += std::string(count, fill);
        } else {
            text += *at == '@' ? '\0' : *at;
        }
    }
    return text;
}

// Every line shape twice, behind first, at every offset into a group.
void ExpectSameScansOfLineShapes(const std::string& first) {
    for (const auto& shape : LINE_SHAPES) {
        const std::string lines = LineShape(shape[1]);
        for (std::size_t shift = 0; shift < 64; ++shift) {
            const std::string before = shift == 0 ? "" : std::string(shift - 1, 'y') + "\n";
            for (const Scanner* scanner : testing::RunnableScannerList()) {
                SCOPED_TRACE(std::string(shape[0]) + ", shifted by " + std::to_string(shift) + ", " + scanner->name);
                ExpectSameScan(first + before + lines + lines, scanner);
            }
        }
    }
}

TEST(ScanTextDifferential, MatchesPlainModelOnLineShapesAtEveryOffset) { ExpectSameScansOfLineShapes(""); }

// Lines are taken 32 at a time by some records, and the newlines of a group
// of 64 bytes four at a time: a long or measured line first, last or beyond
// the 32nd in its step, and groups of many lines, short and blank, each
// after 0 to 70 short lines.
TEST(ScanTextDifferential, MatchesPlainModelOnLineShapesAfterManyLines) {
    const std::string many[] = {
        LineShape("*200\n*80\nx\n"),
        LineShape("_90x\n*79\n"),
        std::string(40, '\n') + LineShape("x\nyy\nz\n*5\n\n*3\n"),
        std::string(5, '\n') + "ab\n\n\n" + std::string(30, '\n') + "c\n",
    };
    for (const std::string& lines : many) {
        for (std::size_t before = 0; before <= 70; ++before) {
            std::string text;
            for (std::size_t line = 0; line < before; ++line) text += line % 3 == 0 ? "\n" : "ab\n";
            text += lines + lines + "end\n";
            for (const Scanner* scanner : testing::RunnableScannerList()) {
                SCOPED_TRACE(std::to_string(before) + " lines before, " + scanner->name);
                ExpectSameScan(text, scanner);
            }
        }
    }
}

// The same shapes once the longest and the shortest measured line are as
// long and as short as lines can be measured (a record may count the later
// blocks' lines in a way of its own then): behind a first block that holds
// both.
TEST(ScanTextDifferential, MatchesPlainModelOnLineShapesBehindTheLongestAndShortestLine) {
    std::string first;
    while (first.size() < READ_BLOCK_SIZE) first += LineShape("x\n*78\nthe cat sat\n");
    ExpectSameScansOfLineShapes(first);
}

// Once the longest and the shortest measured line are as long and as
// short as lines can be measured, a record may stop measuring: the first
// block here reaches only one of the two, and a later one the other, or
// the first both.
TEST(ScanTextDifferential, MatchesPlainModelOnTheLongestAndShortestLineInALaterBlock) {
    const std::pair<const char*, const char*> halves[] = {
        {"*78\nab\n", "x\n"},
        {"*78\nab\n", "_78x\n"},
        {"x\n*77\n", "*78\n"},
        {"x\n*77\n", "*157\n"},
        // Lines longer than a block, behind both.
        {"x\n*78\n", "*70000\n"},
        {"x\n*78\n", "_70000x\n"},
        {"x\n*78\n", "x_39000x_39000\n\n"},
    };
    for (const auto& half : halves) {
        std::string text;
        while (text.size() < 3 * READ_BLOCK_SIZE) text += LineShape(half.first);
        text += LineShape(half.second) + "end\n";
        for (const Scanner* scanner : testing::RunnableScannerList()) {
            SCOPED_TRACE(std::string(half.first) + " then " + half.second + ", " + scanner->name);
            ExpectSameScan(text, scanner);
        }
    }
}

TEST(ScanTextDifferential, MatchesPlainModelOnLineShapesAcrossABlockEnd) {
    std::string prose;
    while (prose.size() < READ_BLOCK_SIZE) prose += "the cat sat on a mat\n";
    for (const auto& shape : LINE_SHAPES) {
        const std::string lines = LineShape(shape[1]);
        for (const std::size_t back : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{40}, std::size_t{78},
                                       std::size_t{79}, std::size_t{80}, std::size_t{130}}) {
            // The shape starts back bytes before the end of the first read.
            std::string text = prose.substr(0, READ_BLOCK_SIZE - back - 1) + "\n" + lines + lines + "end\n";
            for (const Scanner* scanner : testing::RunnableScannerList()) {
                SCOPED_TRACE(std::string(shape[0]) + ", " + std::to_string(back) + " bytes before the block end, " +
                             scanner->name);
                ExpectSameScan(text, scanner);
            }
        }
    }
}

}  // namespace
}  // namespace textfilecheck
