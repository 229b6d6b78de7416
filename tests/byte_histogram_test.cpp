// The two ways of counting the histogram must give the same count of every
// byte value: pairs of bytes folded into single counts, against the four
// tables of single bytes, on texts of odd and even length and with counts
// too large for 32 bits once folded.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scan/byte_histogram.h"

namespace textfilecheck {
namespace {

std::vector<Count> BySingleBytes(const std::string& text) {
    ByteTables tables = {};
    ByteTotals totals = {};
    CountBytesIntoTables(reinterpret_cast<const unsigned char*>(text.data()), text.size(), tables);
    TakeByteTables(tables, totals);
    return std::vector<Count>(totals, totals + BYTE_VALUES);
}

std::vector<Count> ByPairs(const std::string& text) {
    const auto table = std::make_unique<BytePairCounts>();
    ClearBytePairs(*table);
    ByteTotals totals = {};
    CountBytePairs(reinterpret_cast<const unsigned char*>(text.data()), text.size(), *table, totals);
    EXPECT_EQ(table->sinceFold, text.size() / 2);
    FoldBytePairs(*table, totals);
    return std::vector<Count>(totals, totals + BYTE_VALUES);
}

std::string EveryByteValue(bool descending) {
    std::string text;
    for (int value = 0; value < BYTE_VALUES; ++value)
        text.push_back(static_cast<char>(descending ? BYTE_VALUES - 1 - value : value));
    return text;
}

TEST(ByteHistogram, PairsCountEveryByteAsSingleBytesDo) {
    const std::string english = "The jury said it did find that many of Georgia's registration laws are outmoded.\n";
    const std::vector<std::string> texts = {
        "",
        "a",
        "ab",
        std::string(17, 'x'),  // one repeated byte, odd length: pairs of one value and a last single byte
        english,
        english + english.substr(0, 33),
        EveryByteValue(false) + EveryByteValue(true) + EveryByteValue(false).substr(1),
        std::string("\0\0\n\xff\x80 \t", 7),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE("text of " + std::to_string(text.size()) + " bytes");
        EXPECT_EQ(ByPairs(text), BySingleBytes(text));
    }
}

TEST(ByteHistogram, FoldingKeepsCountsPastThirtyTwoBits) {
    // Two pairs of the same upper byte, each at the most a table holds:
    // their row's sum and the counts of their bytes need more than 32 bits.
    const auto table = std::make_unique<BytePairCounts>();
    ClearBytePairs(*table);
    constexpr unsigned A = 'a';
    constexpr unsigned B = 'b';
    constexpr unsigned C = 'c';
    table->pairs[A | B << 8] = UINT32_MAX;
    table->pairs[C | B << 8] = UINT32_MAX;
    ByteTotals totals = {};
    totals[A] = 1;
    FoldBytePairs(*table, totals);
    EXPECT_EQ(totals[A], Count{UINT32_MAX} + 1);
    EXPECT_EQ(totals[B], 2 * Count{UINT32_MAX});
    EXPECT_EQ(totals[C], Count{UINT32_MAX});
    // The fold clears the table for the pairs that follow.
    EXPECT_EQ(table->pairs[A | B << 8], 0u);
    EXPECT_EQ(table->sinceFold, 0u);
}

}  // namespace
}  // namespace textfilecheck
