// The block reader and the piece cutter must deliver exactly the pieces
// that fgets(buffer, 80, stream) delivers, NUL bytes included.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>
#endif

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

// Whether this platform reads a regular file by position (not on Windows,
// whose text mode makes the stream's bytes differ from the file's).
bool PositionalReadsHere() {
    std::FILE* stream = StreamOf("x\n");
    PositionalFile file{-1};
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    const bool can = OpenPositionalReads(stream, &file, &begin, &end);
    std::fclose(stream);
    return can;
}

// The reader's pieces, read by position (the blocks of one read, and the
// reads) and as a stream (a block a read): both must be fgets's.
std::vector<std::string> PiecesByReader(const std::string& bytes, bool byPosition) {
    std::FILE* stream = StreamOf(bytes);
    std::vector<std::string> pieces = testing::PiecesOfReader(stream, byPosition);
    std::fclose(stream);
    return pieces;
}

// The reads of several blocks are those of a regular file by position: the
// tests below reach them wherever the scan does.
TEST(PieceReader, ReadsFilesByPositionWhereThePlatformCan) {
#if defined(_WIN32)
    EXPECT_FALSE(PositionalReadsHere());
#else
    EXPECT_TRUE(PositionalReadsHere());
#endif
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
    for (const std::string& input : inputs) {
        const std::vector<std::string> expected = PiecesByFgets(input);
        if (PositionalReadsHere()) {
            EXPECT_EQ(PiecesByReader(input, true), expected) << "by position, " << input.size() << " bytes";
        }
        EXPECT_EQ(PiecesByReader(input, false), expected) << "as a stream, " << input.size() << " bytes";
    }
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
        const std::vector<std::string> expected = PiecesByFgets(input);
        if (PositionalReadsHere()) {
            ASSERT_EQ(PiecesByReader(input, true), expected) << "by position, round " << round << ", size " << size;
        }
        ASSERT_EQ(PiecesByReader(input, false), expected) << "as a stream, round " << round << ", size " << size;
    }
}

// A stream's block is handed over as soon as it is there: a pipe's writer
// may pause with its end open, and a reader that asked for more than a
// block would wait with it (and a signal that the program handles between
// reads would wait too).
TEST(PieceReader, HandsOverAStreamsBlockWhileTheWriterPauses) {
#if defined(_WIN32)
    GTEST_SKIP() << "the pipe of this test is POSIX's";
#else
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::FILE* stream = fdopen(ends[0], "rb");
    ASSERT_NE(stream, nullptr);
    std::string bytes;
    while (bytes.size() < READ_BLOCK_SIZE + 100) bytes += "a line that a slow writer sends\n";
    std::atomic<bool> handed{false};
    std::thread writer([&] {
        for (std::size_t written = 0; written < bytes.size();) {
            const ssize_t put = write(ends[1], bytes.data() + written, bytes.size() - written);
            if (put <= 0) break;
            written += static_cast<std::size_t>(put);
        }
        // The writer pauses with its end open until the block is handed
        // over, for 20 s at most.
        for (int wait = 0; wait < 2000 && !handed; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        close(ends[1]);
    });
    const std::unique_ptr<PieceReader> reader(new PieceReader);
    StartPieceReader(*reader, stream);
    const std::size_t length = ReadBlock(*reader);
    const bool whileOpen = !reader->drained;
    handed = true;
    writer.join();
    std::fclose(stream);
    EXPECT_EQ(length, READ_BLOCK_SIZE);
    EXPECT_TRUE(whileOpen) << "the reader waited until the writer closed the pipe";
#endif
}

}  // namespace
}  // namespace textfilecheck
