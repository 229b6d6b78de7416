// One rounding per operation on every processor: the report's fractions are
// the same bit for bit wherever the library runs. A compiler that fuses a
// multiply and a subtract (aarch64) or keeps 80-bit intermediates (32-bit
// x87) rounds some Flesch scores to the other side of a printed digit; these
// tests pin the inputs where that shows and a digest of many random reports
// made on x86-64.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "report/decimal_text.h"
#include "report/derived_metrics.h"
#include "support/random_text.h"
#include "support/scan_helpers.h"

namespace textfilecheck {
namespace {

using testing::Golden;
using testing::ReportFor;

// The readability score as the report defines it, each step one double
// operation whose result is stored before the next one reads it: a volatile
// store cannot be fused into the following subtraction, whatever the
// compiler's settings, so this rounds twice wherever it runs.
double ScoreRoundedAtEveryStep(Count words, Count sentences, Count vowels) {
    volatile double wordsPerSentence = static_cast<double>(words) / static_cast<double>(sentences);
    volatile double a = wordsPerSentence * 1.015;
    volatile double b = 206.835 - a;
    volatile double s = static_cast<double>(vowels) / static_cast<double>(words);
    volatile double d = s * 84.6;
    double score = b - d;
    if (score > 100.0) score = 100.0;
    if (score < 0.0) score = 0.0;
    return score;
}

// The rounding-edge family: sentences of two-letter words ("aa", two vowels)
// and three-letter words ("aaa", three), the two-letter ones first, each
// sentence on a line of its own and ended by a full stop.
struct FamilyMember {
    int sentences;
    int twoLetterWords;
    int threeLetterWords;
};

std::string FamilyText(const FamilyMember& member) {
    const int words = member.twoLetterWords + member.threeLetterWords;
    std::string text;
    for (int word = 0; word < words; ++word) {
        text += word < member.twoLetterWords ? "aa" : "aaa";
        // Sentence k (from 1) ends after word floor(words * k / sentences).
        const bool endsSentence = ((word + 1) * member.sentences) / words != (word * member.sentences) / words;
        text += endsSentence ? ".\n" : " ";
    }
    return text;
}

std::string FamilyName(const FamilyMember& member) {
    return "rounding-edge-" + std::to_string(member.sentences) + "s-" + std::to_string(member.twoLetterWords) + "x2-" +
           std::to_string(member.threeLetterWords) + "x3.txt";
}

// The issue's own line: sixteen "aa", four "aaa", no full stop (the scan
// counts one sentence): 0.415 before it is printed, 0.42 with two roundings
// and 0.41 when the last two steps are fused.
TEST(OneRounding, GoldenReportOfTheEdgeLine) {
    EXPECT_EQ(ReportFor(Golden("rounding-edge.txt"), "rounding-edge.txt"), Golden("rounding-edge.report"));
}

// Every member with up to 40 words of each length in one to three sentences
// gets exactly the score rounded at every step, bit for bit.
TEST(OneRounding, FamilyScoresRoundAtEveryStep) {
    int members = 0;
    for (int sentences = 1; sentences <= 3; ++sentences)
        for (int twos = 0; twos <= 40; ++twos)
            for (int threes = 0; threes <= 40; ++threes) {
                const Count words = twos + threes;
                if (words < sentences) continue;
                auto stats = std::make_unique<TextStatistics>();
                ResetStatistics(*stats);
                stats->totalWords = words;
                stats->totalSentences = sentences;
                stats->vowelCount = 2 * twos + 3 * threes;
                const double score = ComputeDerivedMetrics(*stats).readingEase;
                const double expected = ScoreRoundedAtEveryStep(words, sentences, stats->vowelCount);
                EXPECT_EQ(score, expected)
                    << sentences << " sentences, " << twos << " x aa, " << threes
                    << " x aaa: " << FormatDecimal(score, 2).text << " instead of " << FormatDecimal(expected, 2).text;
                ++members;
            }
    EXPECT_EQ(members, 3 * 41 * 41 - 1 - 3 - 6);
}

// The members whose printed score a fused multiply-subtract changes (found
// by comparing with one rounding for the last two steps), whole reports
// scanned from their texts, against the reports x86-64 writes.
TEST(OneRounding, GoldenReportsOfTheFamilyEdges) {
    const FamilyMember edges[] = {
        {1, 4, 2}, {1, 14, 4}, {1, 16, 4}, {2, 8, 4}, {2, 28, 8}, {2, 32, 8}, {3, 12, 6}, {3, 16, 8},
    };
    std::string reports;
    for (const FamilyMember& member : edges) reports += ReportFor(FamilyText(member), FamilyName(member).c_str());
    EXPECT_EQ(reports, Golden("rounding-edge-family.report"));
}

// FNV-1a, 64 bits: a digest that is the same on every platform.
std::uint64_t Digest(std::uint64_t digest, const std::string& bytes) {
    for (const char byte : bytes) {
        digest ^= static_cast<unsigned char>(byte);
        digest *= 1099511628211u;
    }
    return digest;
}
constexpr std::uint64_t DIGEST_START = 14695981039346656037u;

// 20,000 short random texts in groups of 1,000, each text of a shape of the
// differential tests, at most 3,000 bytes long and with at most 60 distinct
// words so that the figures spread over small counts, where the fractions'
// last printed digits change most often. Each group's digest of all its
// whole reports is the one the x86-64 build gives.
constexpr int RANDOM_GROUPS = 20;
constexpr int TEXTS_PER_GROUP = 1000;

std::uint64_t DigestOfRandomReports(int group) {
    const std::vector<testing::InputShape>& shapes = testing::DifferentialShapes();
    std::uint64_t digest = DIGEST_START;
    for (int text = 0; text < TEXTS_PER_GROUP; ++text) {
        const auto seed = static_cast<unsigned>(group * TEXTS_PER_GROUP + text + 1);
        std::mt19937 random(seed);
        testing::InputShape shape = shapes[seed % shapes.size()];
        shape.vocabulary = 1 + static_cast<int>(random() % (shape.vocabulary < 60 ? shape.vocabulary : 60));
        shape.size = random() % 3000;
        digest = Digest(digest, ReportFor(testing::MakeInput(shape, seed), "random.txt"));
    }
    return digest;
}

constexpr std::uint64_t RANDOM_REPORT_DIGESTS[RANDOM_GROUPS] = {
    0x0288067215b69393u, 0xd4010941a39fd82eu, 0xff2f5f58664b2e3eu, 0xcfaa414c6763bcf8u, 0x42863b5a7a75437du,
    0xfed70f8bd09d5253u, 0xf9a3e9ac5388a6b2u, 0xaf4bc7a05d88bcaau, 0x2cdb83f4c7f09898u, 0x0d8f1623613489c2u,
    0x8d1c80c4ddaaf1b8u, 0xb1b4bd043396897au, 0x73ec6bda5887f203u, 0x57b28e78b87dc394u, 0x1fed53e9067881ddu,
    0xc134793dbbb15772u, 0x727c06c9ae78c8e1u, 0xa9251d88060c74e2u, 0x46ac6b1c95967a73u, 0x6857e739588ad148u,
};

class RandomReports : public ::testing::TestWithParam<int> {};

TEST_P(RandomReports, DigestIsTheX8664One) {
    const int group = GetParam();
    char shown[24];
    std::snprintf(shown, sizeof shown, "0x%016llx", static_cast<unsigned long long>(DigestOfRandomReports(group)));
    char expected[24];
    std::snprintf(expected, sizeof expected, "0x%016llx",
                  static_cast<unsigned long long>(RANDOM_REPORT_DIGESTS[group]));
    EXPECT_STREQ(shown, expected) << "the reports of texts " << group * TEXTS_PER_GROUP + 1 << " to "
                                  << (group + 1) * TEXTS_PER_GROUP << " differ from x86-64's";
}

INSTANTIATE_TEST_SUITE_P(Groups, RandomReports, ::testing::Range(0, RANDOM_GROUPS));

}  // namespace
}  // namespace textfilecheck
