// The ways of counting the histogram must give the same count of every
// byte value: pairs of bytes folded into single counts, and ranges of
// values counted in vector registers, against the four tables of single
// bytes, on texts of odd and even length, at the boundaries of their steps
// and with counts too large for 32 bits once folded; and the ranges a block
// chooses for the next.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "scan/block_histogram.h"
#include "scan/byte_histogram.h"
#include "scan/instruction_sets.h"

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
    ByteTotals totals = {};
    CountBytePairs(nullptr, 0, *table, totals);  // the table counts from here
    constexpr unsigned A = 'a';
    constexpr unsigned B = 'b';
    constexpr unsigned C = 'c';
    table->pairs[A | B << 8] = UINT32_MAX;
    table->pairs[C | B << 8] = UINT32_MAX;
    totals[A] = 1;
    FoldBytePairs(*table, totals);
    EXPECT_EQ(totals[A], Count{UINT32_MAX} + 1);
    EXPECT_EQ(totals[B], 2 * Count{UINT32_MAX});
    EXPECT_EQ(totals[C], Count{UINT32_MAX});
    // The fold clears the table for the pairs that follow.
    EXPECT_EQ(table->sinceFold, 0u);
    const unsigned char ab[] = {'a', 'b'};
    ByteTotals after = {};
    CountBytePairs(ab, sizeof ab, *table, after);
    FoldBytePairs(*table, after);
    std::vector<Count> expected(BYTE_VALUES, 0);
    expected[A] = 1;
    expected[B] = 1;
    EXPECT_EQ(std::vector<Count>(after, after + BYTE_VALUES), expected);
}

// A table is cleared without writing its 256 KiB, so it may be fresh memory
// holding anything: what it held never reaches the counts, folded before or
// after it has counted.
TEST(ByteHistogram, ClearedTableIgnoresWhatItsMemoryHeld) {
    const auto table = std::make_unique<BytePairCounts>();
    std::memset(table->pairs, 0xab, sizeof table->pairs);
    ClearBytePairs(*table);
    ByteTotals totals = {};
    FoldBytePairs(*table, totals);
    EXPECT_EQ(std::vector<Count>(totals, totals + BYTE_VALUES), std::vector<Count>(BYTE_VALUES, 0));
    const std::string text = "The jury said it did find that many of Georgia's laws are outmoded.\n";
    CountBytePairs(reinterpret_cast<const unsigned char*>(text.data()), text.size(), *table, totals);
    FoldBytePairs(*table, totals);
    EXPECT_EQ(std::vector<Count>(totals, totals + BYTE_VALUES), BySingleBytes(text));
    // Cleared again over the counts, and counted again from nothing.
    std::memset(table->pairs, 0xab, sizeof table->pairs);
    ClearBytePairs(*table);
    ByteTotals again = {};
    CountBytePairs(reinterpret_cast<const unsigned char*>(text.data()), text.size(), *table, again);
    FoldBytePairs(*table, again);
    EXPECT_EQ(std::vector<Count>(again, again + BYTE_VALUES), BySingleBytes(text));
}

// held holds count in each range of firsts and nothing elsewhere.
void Hold(RangeCounts& held, std::initializer_list<std::pair<unsigned, Count>> counts) {
    for (std::size_t range = 0; range < BYTE_RANGES; ++range) held[range] = 0;
    for (const auto& [first, count] : counts) held[first / RANGE_VALUES] = count;
}

std::vector<unsigned> Firsts(const ByteRanges& ranges) {
    return std::vector<unsigned>(ranges.firsts, ranges.firsts + ranges.count);
}

TEST(ByteRanges, ChoosesTheLargestRangesThatReachTheirShare) {
    // 3200 bytes: a range is chosen from 100 bytes on.
    struct Case {
        const char* name;
        std::initializer_list<std::pair<unsigned, Count>> held;
        std::size_t length;
        bool pairs;
        std::vector<unsigned> chosen;
    };
    const Case cases[] = {
        {"nothing held", {}, 3200, false, {}},
        {"one below its share", {{0x60, 3000}, {0x20, 101}, {0x40, 99}}, 3200, false, {0x60, 0x20}},
        {"exactly its share", {{0x68, 100}}, 3200, false, {0x68}},
        // Seven ranges reach the share: the six largest, largest first.
        {"more than the most",
         {{0x00, 200}, {0x08, 700}, {0x20, 300}, {0x28, 600}, {0x60, 400}, {0x68, 500}, {0xF8, 800}},
         3200,
         false,
         {0xF8, 0x08, 0x28, 0x68, 0x60, 0x20}},
        {"a block shorter than the divisor", {{0x78, 1}}, 20, false, {0x78}},
        // Against pairs, the ranges must hold two thirds of the block.
        {"two thirds against pairs", {{0x60, 1400}, {0x70, 600}, {0x80, 200}}, 3300, true, {0x60, 0x70, 0x80}},
        {"less than two thirds against pairs", {{0x60, 1400}, {0x70, 600}, {0x80, 199}}, 3300, true, {}},
        {"less than two thirds without pairs",
         {{0x60, 1400}, {0x70, 600}, {0x80, 199}},
         3300,
         false,
         {0x60, 0x70, 0x80}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        RangeCounts held;
        Hold(held, row.held);
        ByteRanges ranges;
        ResetByteRanges(ranges);
        ChooseByteRanges(held, row.length, row.pairs, ranges);
        EXPECT_EQ(Firsts(ranges), row.chosen);
        EXPECT_EQ(ranges.pairBlocksLeft, row.pairs && row.chosen.empty() ? BLOCKS_BY_PAIRS_BETWEEN_CHOICES : 0);
    }
}

#if defined(TEXTFILECHECK_HAS_AVX512_SCANNER)

ByteRanges RangesFrom(std::initializer_list<unsigned> firsts) {
    ByteRanges ranges;
    ResetByteRanges(ranges);
    for (const unsigned first : firsts) ranges.firsts[ranges.count++] = static_cast<std::uint8_t>(first);
    return ranges;
}

// The histogram of text by ranges, and each range's count beside it.
std::vector<Count> ByRanges(const std::string& text, const ByteRanges& ranges, RangeCounts& held) {
    ByteTables tables = {};
    ByteTotals totals = {};
    for (std::size_t range = 0; range < BYTE_RANGES; ++range) held[range] = 0;
    CountByteRangesAvx512(reinterpret_cast<const unsigned char*>(text.data()), text.size(), ranges, tables, totals,
                          held);
    TakeByteTables(tables, totals, held);
    return std::vector<Count>(totals, totals + BYTE_VALUES);
}

std::vector<Count> RangeSums(const std::vector<Count>& totals) {
    std::vector<Count> sums(BYTE_RANGES, 0);
    for (std::size_t value = 0; value < BYTE_VALUES; ++value) sums[value / RANGE_VALUES] += totals[value];
    return sums;
}

std::string Repeated(const std::string& piece, std::size_t length) {
    std::string text;
    while (text.size() < length) text += piece;
    text.resize(length);
    return text;
}

TEST(ByteRanges, CountEveryByteAsSingleBytesDo) {
    if (!ProcessorRunsAvx512()) GTEST_SKIP() << "this processor does not run the AVX-512 record";
    const std::string english = "The jury said it did find that many of Georgia's registration laws are outmoded.\n";
    const std::string everyByte = EveryByteValue(false) + EveryByteValue(true);
    std::string sevens;  // bytes 1 to 7, and no 0, in the range from 0
    for (int k = 0; k < 65; ++k) sevens.push_back(static_cast<char>(1 + k % 7));
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"one byte", "e"},
        {"one group less a byte", Repeated(english, 63)},
        {"one group", Repeated(english, 64)},
        {"one group and a byte", Repeated(english, 65)},
        {"a step less a byte", Repeated(english, RANGE_STEP_BYTES - 1)},
        {"a step", Repeated(english, RANGE_STEP_BYTES)},
        {"a step and a byte", Repeated(english, RANGE_STEP_BYTES + 1)},
        {"three steps and an odd part", Repeated(english, 3 * RANGE_STEP_BYTES + 17)},
        // Every 8-bit lane of one range takes 8 a group, 248 in a step: a
        // step longer by one group would wrap them.
        {"one value over four steps", std::string(4 * RANGE_STEP_BYTES + 5, 'e')},
        {"every byte value", Repeated(everyByte, 2 * RANGE_STEP_BYTES + 333)},
        // The short last group reads as zeros behind its end: with the
        // range from 0 counted, they must not count as NULs.
        {"no NUL in a short last group", sevens},
        // NULs among the packed bytes, beside the zeros that pad them.
        {"NULs outside the ranges", Repeated(std::string("ab\0\0c\0 d", 8), 1000)},
    };
    const ByteRanges rangeSets[] = {
        RangesFrom({0x60}),
        RangesFrom({0x60, 0x68, 0x70, 0x20}),
        RangesFrom({0x00}),
        RangesFrom({0x00, 0x08, 0x78, 0xF8, 0x80, 0x40}),
        RangesFrom({0x20, 0x28, 0x30}),
        RangesFrom({0x60, 0x68}),
        RangesFrom({0x60, 0x68, 0x70, 0x20, 0x40}),
    };
    for (const Case& row : cases) {
        const std::vector<Count> expected = BySingleBytes(row.text);
        for (const ByteRanges& ranges : rangeSets) {
            SCOPED_TRACE(std::string(row.name) + ", " + std::to_string(ranges.count) + " ranges from " +
                         std::to_string(ranges.firsts[0]));
            RangeCounts held;
            EXPECT_EQ(ByRanges(row.text, ranges, held), expected);
            EXPECT_EQ(std::vector<Count>(held, held + BYTE_RANGES), RangeSums(expected));
        }
    }
}

// Blocks one after another through the AVX-512 record's histogram, which
// chooses its ranges from each block for the next: English, then bytes of
// every value (where pairs serve better), then English again, a block with
// a NUL among them. The totals are those of single bytes all along.
TEST(ByteRanges, BlocksChooseTheirWayAndCountEveryByte) {
    if (!ProcessorRunsAvx512()) GTEST_SKIP() << "this processor does not run the AVX-512 record";
    const std::string english =
        Repeated("The jury said it did find that many of Georgia's laws are outmoded.\n", 20000);
    const std::string everyByte = Repeated(EveryByteValue(false) + EveryByteValue(true), 20001);
    const auto scratch = std::make_unique<BlockScratch>();
    const auto pairs = std::make_unique<BytePairCounts>();
    std::memset(scratch->byteCounts, 0, sizeof scratch->byteCounts);
    ResetByteRanges(scratch->byteRanges);
    ClearBytePairs(*pairs);
    auto counts = std::make_unique<ScanCounts>();
    ResetCounts(*counts);
    std::string all;
    const auto count = [&](const std::string& block, bool nul) {
        CountBlockBytesAvx512(reinterpret_cast<const unsigned char*>(block.data()), block.size(), nul, *scratch,
                              *counts, pairs.get());
        all += block;
    };
    count(english, false);  // by single bytes, choosing ranges
    EXPECT_EQ(scratch->byteRanges.count, 4);
    count(english, false);    // by those ranges
    count(everyByte, false);  // by the ranges of English, choosing pairs
    EXPECT_EQ(scratch->byteRanges.count, 0);
    for (unsigned block = 0; block < BLOCKS_BY_PAIRS_BETWEEN_CHOICES; ++block) count(everyByte, false);
    EXPECT_EQ(scratch->byteRanges.pairBlocksLeft, 0);
    count(english, false);  // by single bytes, choosing again
    EXPECT_EQ(scratch->byteRanges.count, 4);
    // A block with a NUL counts by single bytes, whatever was chosen.
    count(std::string("a\0b ", 4) + english, true);
    count(english.substr(0, 4001), false);
    FoldBytePairs(*pairs, counts->bytes);
    EXPECT_EQ(std::vector<Count>(counts->bytes, counts->bytes + BYTE_VALUES), BySingleBytes(all));
}

#endif

}  // namespace
}  // namespace textfilecheck
