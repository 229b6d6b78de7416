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
#include "support/random_text.h"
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

using testing::InputShape;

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
