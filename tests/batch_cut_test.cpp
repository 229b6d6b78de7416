// The cutting loop of the word batches at the edges of its walk over a
// group's start and end bits: runs that cross into the next group or end at
// its first byte, runs cut apart by a piece start, runs long enough to reach
// the end-bit window's edge, a group with one start or none, batches that
// end inside a run, and "other" bytes in some runs. Each case is placed at
// every offset into a 64-byte group behind a full word table, so that the
// batches cut it, and every scanner record this processor runs is held to
// the reference scan on it.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "scan/scanner_table.h"
#include "scan/text_scanner.h"
#include "support/reference_scan.h"
#include "support/scan_helpers.h"

namespace textfilecheck {
namespace {

struct CutCase {
    const char* name;
    std::string text;
};

std::string Repeated(const std::string& part, std::size_t times) {
    std::string text;
    for (std::size_t time = 0; time < times; ++time) text += part;
    return text;
}

// One-letter words a space apart on a line longer than a piece: the piece
// cut falls between two word bytes, and a group holds 33 run starts.
std::string OneLetterWordsPastAPiece() {
    std::string line;
    for (int word = 0; word < 45; ++word) line += word == 44 ? "a\n" : "a ";
    return line;
}

// A word of length bytes of letters in both cases and digits, which
// differs from the other words of its length in its last byte.
std::string MixedCaseWord(std::size_t length, std::size_t variant) {
    static const char ALPHABET[] = "QuIcK9bRoWn0FoXjUmPs";
    std::string word;
    for (std::size_t byte = 0; byte + 1 < length; ++byte) word += ALPHABET[(byte + variant) % 20];
    return word + (length == 0 ? "" : std::string(1, "AbCdEf"[variant % 6]));
}

// The lengths around the stored length and the group's and the piece's:
// one word of each a line, and all of them on one line, a space apart.
std::string WordsAroundTheStoredLength() {
    const std::size_t lengths[] = {1, 16, 19, 20, 31, 32, 79};
    std::string lines;
    std::string line;
    for (std::size_t length : lengths) {
        lines += MixedCaseWord(length, length) + "\n";
        if (length < 79) line += MixedCaseWord(length, length + 1) + " ";
    }
    return lines + line + "\n";
}

// Words of every length from 1 to 33 in both cases, over more than two
// batches: as the case moves by a byte, each 256-byte window and each batch
// takes a count of words that is odd at some offsets and even at others,
// and words cross every window's and batch's edge.
std::string EveryLengthAcrossBatches() {
    std::string text;
    for (std::size_t round = 0; round < 9; ++round)
        for (std::size_t length = 1; length <= 33; ++length)
            text += MixedCaseWord(length, round) + (length % 11 == 0 ? "\n" : " ");
    return text;
}

const std::vector<CutCase>& CutCases() {
    static const std::vector<CutCase> cases = {
        {"dense short words", "ab cd e fgh ij k lmnop qr st uv wx yz 12 345 6 78 90 Ab CD\n"},
        // Plain words the window measures no more (LONG_RUN and past it),
        // each followed by words that may share its group.
        {"long words then short ones",
         [] {
             std::string text;
             for (std::size_t length = 53; length <= 66; ++length) text += std::string(length, 'q') + " b c\n";
             return text;
         }()},
        // A line of 79 word bytes and more: the piece start cuts the run,
        // and the second run starts where the first one ends.
        {"a run cut by a piece start", std::string(79, 'x') + std::string(13, 'y') + " z\n"},
        // The same with an "other" byte first in the second run, or as the
        // whole of it.
        {"an other byte at a piece start", std::string(79, 'x') + "#" + std::string(13, 'y') + " z\n"},
        {"an other byte alone at a piece start", std::string(79, 'x') + "# z\n"},
        {"two pieces of one line of words", Repeated("abc ", 19) + "abcd" + Repeated(" ef", 6) + "\n"},
        {"one-letter words past a piece", OneLetterWordsPastAPiece()},
        // Runs a whole piece long, which leave a group without a start.
        {"a run of a whole piece", std::string(79, 'r') + "\nst u\n"},
        {"a run longer than a piece", std::string(130, 'p') + " o\n"},
        {"spaces across a group", "w" + std::string(70, ' ') + "v\n"},
        // "Other" bytes: runs of them alone, inside words, at either end,
        // and at the window's edge.
        {"other bytes among plain words", "`` the $5 and a/b or `` c#d '' e\n"},
        {"an other byte inside a longer word", "abcdefghij/klmnopqrst uv\n"},
        {"other bytes at the window's edge", std::string(55, 'm') + "# n " + std::string(56, 'k') + "/ j\n"},
        {"words past the stored length", "abcdefghijklmnopqrstuvwxyz0123 x ABCDEFGHIJKLMNOPQRSTU y\n"},
        {"words around the stored length", WordsAroundTheStoredLength()},
        {"words of every length across batches", EveryLengthAcrossBatches()},
        // Dense words over more than two batches, so that at some offset
        // runs cross every edge a batch lists its positions by: its 256-byte
        // windows and its last group.
        {"dense words across batches", Repeated(Repeated("ab c def gh ", 6) + "ij\n", 50)},
        // A stretch of separators longer than a window, so that a batch's
        // first windows hold no start, then words.
        {"separators longer than a window", "ab cd\n" + Repeated(std::string(70, ' ') + "\n", 5) + "ef gh ij\n"},
        // Runs of the long length exactly and one below it, each at a
        // line's start so that no piece start cuts it, among short words.
        {"runs at the long length", Repeated("a bc def\n", 3) + std::string(56, 'L') + " g\n" + std::string(55, 'K') +
                                        " hi\n" + Repeated("jk lm\n", 3)},
        // Words that cross into a batch's first group, each followed by
        // separators nearly as long as a window, at gaps that move them
        // across the batch edges: a batch's first window then holds an end
        // and no start, and its second a start before that end's offset.
        {"a word into a batch without starts",
         [] {
             std::string text;
             for (int gap = 0; gap < 96; ++gap)
                 text += std::string(30, 'w') + Repeated(std::string(56 + gap % 8, ' ') + "\n", 4);
             return text;
         }()},
        // A long run first in a batch's lists, with short words in the
        // windows behind it.
        {"a long run then windows of words", std::string(60, 'z') + "\n" + Repeated("no pq r\n", 60)},
    };
    return cases;
}

// Distinct words of two to four letters that fill the word table, so that
// every word behind them is counted in batches.
std::string TableFillingWords() {
    std::string bytes;
    for (int word = 0; word < 1000; ++word) bytes += "f" + std::to_string(word) + (word % 9 == 0 ? "\n" : " ");
    return bytes;
}

// The case once, so that its words are listed, and distinct words up to a
// full table, so that the case's words then go in batches and their counts
// go up: the case at every offset into a group, shifted by a line of
// spaces, and words of the table at the end.
std::string PastAFullTable(const std::string& text) {
    std::string bytes = text + TableFillingWords();
    for (std::size_t shift = 0; shift < 64; ++shift)
        bytes += (shift == 0 ? "" : std::string(shift - 1, ' ') + "\n") + text + text;
    return bytes + "f7 f999 ab\n";
}

// The case behind a full table only, at every offset into a group: its
// words' lengths other than two to four letters, and so the longest and
// shortest word, are then seen by the batches alone.
std::string OnlyPastAFullTable(const std::string& text) {
    std::string bytes = TableFillingWords();
    for (std::size_t shift = 0; shift < 64; ++shift)
        bytes += (shift == 0 ? "" : std::string(shift - 1, ' ') + "\n") + text;
    return bytes;
}

class BatchCut : public ::testing::TestWithParam<const Scanner*> {
protected:
    void ExpectTheReference(const std::string& bytes, const char* name) const {
        const auto reference = testing::ScanBytesByReference(bytes);
        ScanSettings settings = testing::TestScanSettings();
        settings.scanner = GetParam();
        settings.threads = 1;
        const auto scanned = testing::ScanBytesWith(bytes, settings);
        std::string differences;
        for (const std::string& difference : testing::DifferencesFromReference(*scanned, *reference))
            differences += "\n  " + difference;
        EXPECT_TRUE(differences.empty()) << GetParam()->name << " on " << name << ":" << differences;
    }
};

TEST_P(BatchCut, MatchesTheReferenceAtEveryOffset) {
    for (const CutCase& row : CutCases()) ExpectTheReference(PastAFullTable(row.text), row.name);
}

TEST_P(BatchCut, MeasuresTheWordsOnlyTheBatchesSee) {
    for (const CutCase& row : CutCases()) ExpectTheReference(OnlyPastAFullTable(row.text), row.name);
}

INSTANTIATE_TEST_SUITE_P(Records, BatchCut, ::testing::ValuesIn(testing::RunnableScannerList()),
                         [](const ::testing::TestParamInfo<const Scanner*>& info) {
                             return std::string(info.param->name);
                         });

}  // namespace
}  // namespace textfilecheck
