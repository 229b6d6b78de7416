// The block reader and the piece cutter must deliver exactly the pieces
// that fgets(buffer, 80, stream) delivers, NUL bytes included.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "scan/piece_reader.h"
#include "support/reference_scan.h"
#include "support/scan_helpers.h"

namespace textfilecheck {
namespace {

std::FILE* StreamOf(const std::string& bytes) {
    std::FILE* stream = testing::TemporaryStream();
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::rewind(stream);
    return stream;
}

// What fgets delivers. Its result is zero-terminated and may hold NULs, so
// the length of each piece comes from the stream position instead.
std::vector<std::string> PiecesByFgets(const std::string& bytes) {
    std::FILE* stream = StreamOf(bytes);
    std::vector<std::string> pieces;
    char buffer[LINE_BUFFER_SIZE];
    long before = std::ftell(stream);
    while (std::fgets(buffer, LINE_BUFFER_SIZE, stream) != nullptr) {
        const long after = std::ftell(stream);
        pieces.emplace_back(buffer, static_cast<std::size_t>(after - before));
        before = after;
    }
    std::fclose(stream);
    return pieces;
}

std::vector<std::string> PiecesByReader(const std::string& bytes) {
    std::FILE* stream = StreamOf(bytes);
    std::vector<std::string> pieces = testing::PiecesOfReader(stream);
    std::fclose(stream);
    return pieces;
}

TEST(PieceReader, MatchesFgetsOnShapedInputs) {
    const std::vector<std::string> inputs = {
        "",
        "\n",
        "no newline",
        std::string(79, 'a'),
        std::string(79, 'a') + "\n",
        std::string(78, 'a') + "\n",
        std::string(80, 'a'),
        std::string(500, 'x') + "\n\n",
        std::string("a\0b\nc\0\0\n\0", 10),
        std::string(READ_BLOCK_SIZE - 3, 'q') + "\nin the next block\n",
        std::string(READ_SIZE - 3, 'q') + "\nafter the refill\n",
        std::string(READ_SIZE + 40, 'q') + "\n",
        std::string(READ_SIZE - 1, '\n') + std::string(200, 'r'),
    };
    for (const std::string& input : inputs) EXPECT_EQ(PiecesByReader(input), PiecesByFgets(input));
}

// Random bytes biased towards newlines and NULs, with lengths up to a few
// reads so that pieces straddle the blocks of one read and the refills.
TEST(PieceReader, MatchesFgetsOnRandomInputs) {
    std::mt19937 random(20261222u);
    for (int round = 0; round < 60; ++round) {
        const std::size_t size = random() % (3 * READ_SIZE);
        const unsigned newlineOdds = 1 + random() % 200;
        std::string input(size, '\0');
        for (char& byte : input) {
            const unsigned roll = random() % newlineOdds;
            byte = roll == 0 ? '\n' : roll == 1 ? '\0' : static_cast<char>(random() % 256);
        }
        ASSERT_EQ(PiecesByReader(input), PiecesByFgets(input)) << "round " << round << ", size " << size;
    }
}

}  // namespace
}  // namespace textfilecheck
