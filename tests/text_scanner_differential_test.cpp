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
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "scan/text_scanner.h"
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

void ExpectSameScan(const std::string& bytes) {
    std::FILE* stream = testing::TemporaryStream();
    ASSERT_NE(stream, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::rewind(stream);
    const auto reference = testing::ScanByReference(stream);
    std::fclose(stream);
    for (const HistogramWay& way : HISTOGRAM_WAYS) {
        ScanSettings settings = DefaultScanSettings();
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

// How a random input is put together: the bytes that words and separators
// are drawn from, how many distinct words there are and how long they get.
struct InputShape {
    const char* name;
    std::string wordBytes;
    std::string separatorBytes;
    int vocabulary;
    int longestWord;
    std::size_t size;
};

std::string MakeInput(const InputShape& shape, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::string> vocabulary;
    for (int i = 0; i < shape.vocabulary; ++i) {
        std::string word;
        const int length = 1 + static_cast<int>(random() % static_cast<unsigned>(shape.longestWord));
        for (int k = 0; k < length; ++k) word.push_back(shape.wordBytes[random() % shape.wordBytes.size()]);
        vocabulary.push_back(word);
    }
    std::string text;
    while (text.size() < shape.size) {
        text += vocabulary[random() % vocabulary.size()];
        const int separators = 1 + static_cast<int>(random() % 3);
        for (int k = 0; k < separators; ++k)
            text.push_back(shape.separatorBytes[random() % shape.separatorBytes.size()]);
    }
    return text;
}

void PrintTo(const InputShape& shape, std::ostream* os) { *os << shape.name; }

const std::vector<InputShape>& Shapes() {
    using namespace std::string_literals;
    static const std::vector<InputShape> shapes = {
        {"EnglishLike", "etaoinshrdlucmfwypvbgkqjxzETAOIN", "   \n.,'", 300, 9, 200000},
        {"BeyondTableCapacity", "abcdefghijklmnopqrstuvwxyz0123456789", " \n-", 5000, 8, 300000},
        {"LongWordsAndLines", "abcXYZ09", " ", 50, 90, 100000},
        {"OtherBytesInsideWords", "ab\x80\xff#@~^", " \t\n'", 200, 12, 100000},
        {"NulsAndControlBytes", "abc\x01\x7f", "\0\n \r\v\f'"s, 100, 10, 100000},
        {"EveryPunctuationMark", "Aa1", ".,;:?!'\"-()[]{}\n \t", 20, 4, 100000},
        {"NewlinesOnly", "x", "\n\n\n\n ", 1, 1, 20000},
        // The same kinds of words past the first 1000 distinct ones, which
        // are counted through the full table in batches.
        {"LongWordsBeyondTableCapacity", "abcXYZ09", " \n", 3000, 90, 300000},
        {"OtherBytesBeyondTableCapacity", "ab\x80\xff#@~^", " \t\n'", 3000, 12, 300000},
        {"NulsBeyondTableCapacity", "abc\x01\x7f", "\0\n \r'"s, 3000, 10, 300000},
    };
    return shapes;
}

class ScanTextDifferential : public ::testing::TestWithParam<InputShape> {};

TEST_P(ScanTextDifferential, MatchesPlainModel) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ExpectSameScan(MakeInput(GetParam(), seed));
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScanTextDifferential, ::testing::ValuesIn(Shapes()),
                         [](const ::testing::TestParamInfo<InputShape>& info) { return std::string(info.param.name); });

TEST(ScanTextDifferential, MatchesPlainModelOnRandomBytes) {
    std::mt19937 random(2024);
    for (int round = 0; round < 5; ++round) {
        std::string bytes(50000 + random() % 50000, '\0');
        for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectSameScan(bytes);
    }
}

// The word loop measures a run with one window of mask bits from its start
// and takes runs that reach the window's end (55 to 57 bytes), runs with an
// "other" byte, and runs cut at a piece end another way: every length up to
// a whole piece, at every position in a 64-byte group, plain and with an
// "other" byte first, last or at the window's edge, and across block ends.
//
// The same again once the word table is full, where words are counted in
// batches, with the table's own words among them so that counts go up.
std::string WordsOfEveryLengthAtEveryOffset() {
    std::string text;
    for (std::size_t length = 1; length <= 79; ++length)
        for (std::size_t offset = 0; offset < 64; ++offset) {
            std::string word;
            for (std::size_t k = 0; k < length; ++k) word.push_back("aBc9XyZ0"[(k + offset) % 8]);
            text += std::string(offset, ' ') + word + (offset % 3 == 0 ? "\n" : " ");
            for (const std::size_t at : {std::size_t{0}, length - 1, std::size_t{55}, std::size_t{56}})
                if (at < length) {
                    std::string mixed = word;
                    mixed[at] = '#';
                    text += std::string(offset % 5, ' ') + mixed + "\n";
                }
        }
    return text;
}

TEST(ScanTextDifferential, MatchesPlainModelOnWordsOfEveryLengthAtEveryOffset) {
    ExpectSameScan(WordsOfEveryLengthAtEveryOffset());
}

TEST(ScanTextDifferential, MatchesPlainModelOnWordsOfEveryLengthAtEveryOffsetPastAFullTable) {
    std::string fill;
    for (int word = 0; word < 1000; ++word) fill += "fill" + std::to_string(word) + (word % 9 == 0 ? "\n" : " ");
    const std::string words = WordsOfEveryLengthAtEveryOffset();
    std::string text = fill;
    for (std::size_t at = 0; at < words.size(); at += 4000) text += words.substr(at, 4000) + " fill7 aBc9X fill999\n";
    ExpectSameScan(text);
}

}  // namespace
}  // namespace textfilecheck
