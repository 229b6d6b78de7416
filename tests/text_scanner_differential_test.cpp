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

void ExpectSameScan(const std::string& bytes) {
    const auto reference = testing::ScanBytesByReference(bytes);
    for (const HistogramWay& way : HISTOGRAM_WAYS) {
        ScanSettings settings = testing::TestScanSettings();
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

}  // namespace
}  // namespace textfilecheck
