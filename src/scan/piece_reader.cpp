#include "scan/piece_reader.h"

#include <cstring>

#include "scan/bit_helpers.h"

namespace textfilecheck {

namespace {

// Reads up to wanted bytes at offset, short only at the end of the range;
// a file that ends sooner has shrunk since the scan began.
std::size_t ReadRange(PieceReader& reader, unsigned char* into, std::size_t wanted) {
    const std::uint64_t left = reader.end - reader.offset;
    if (wanted > left) wanted = static_cast<std::size_t>(left);
    const std::size_t got = ReadAt(reader.file, into, wanted, reader.offset, &reader.failed);
    if (got < wanted) reader.failed = true;
    reader.offset += got;
    return got;
}

// Moves the kept bytes right in front of KEPT_ROOM and reads behind them:
// READ_SIZE bytes of a file read by position, one block of a stream. fread
// returns only once it has all it asked for (or at the end of the input, or
// on an error), and a pipe's writer may pause: a block a call keeps the scan
// as close behind the writer as it always was.
void Refill(PieceReader& reader) {
    const std::size_t kept = reader.filled - reader.begin;
    std::memmove(reader.buffer + KEPT_ROOM - kept, reader.buffer + reader.begin, kept);
    reader.begin = KEPT_ROOM - kept;
    unsigned char* const into = reader.buffer + KEPT_ROOM;
    std::size_t wanted = READ_SIZE;
    std::size_t got = 0;
    if (reader.stream != nullptr) {
        wanted = READ_BLOCK_SIZE;
        got = std::fread(into, 1, wanted, reader.stream);
        if (std::ferror(reader.stream)) reader.failed = true;
    } else {
        got = ReadRange(reader, into, wanted);
    }
    reader.filled = KEPT_ROOM + got;
    if (got < wanted) reader.drained = true;
}

}  // namespace

void StartPieceReader(PieceReader& reader, std::FILE* stream) {
    reader.stream = stream;
    reader.file = PositionalFile{-1};
    reader.offset = 0;
    reader.end = 0;
    reader.begin = KEPT_ROOM;
    reader.length = 0;
    reader.filled = KEPT_ROOM;
    reader.drained = false;
    reader.failed = false;
    reader.last = false;
    reader.covered = false;
}

void StartRangeReader(PieceReader& reader, const PositionalFile& file, std::uint64_t begin, std::uint64_t end) {
    StartPieceReader(reader, nullptr);
    reader.file = file;
    reader.offset = begin;
    reader.end = end;
}

std::size_t ReadBlock(PieceReader& reader) {
    // The kept bytes end where the block before ended and where this
    // block's new bytes start.
    std::size_t fresh = reader.begin + reader.length;
    if (reader.covered) std::memcpy(reader.buffer + fresh, reader.coveredBytes, BLOCK_SLACK);
    reader.covered = false;
    if (fresh == reader.filled && !reader.drained) {
        Refill(reader);
        fresh = KEPT_ROOM;
    }
    std::size_t stop = fresh + READ_BLOCK_SIZE;
    if (stop >= reader.filled) {
        stop = reader.filled;
    } else {
        std::memcpy(reader.coveredBytes, reader.buffer + stop, BLOCK_SLACK);
        reader.covered = true;
    }
    std::memset(reader.buffer + stop, ' ', BLOCK_SLACK);
    reader.length = stop - reader.begin;
    reader.last = reader.drained && stop == reader.filled;
    return reader.length;
}

void KeepTail(PieceReader& reader, std::size_t complete) {
    reader.begin += complete;
    reader.length -= complete;
}

std::size_t CutPieces(const ClassMasks* masks, std::size_t length, bool last, std::uint16_t* ends,
                      std::size_t* complete) {
    std::size_t pieces = 0;
    std::size_t start = 0;
    const std::size_t groups = (length + GROUP_BYTES - 1) / GROUP_BYTES;
    for (std::size_t group = 0; group < groups; ++group) {
        // Bits past length are spaces: no newline among them.
        for (std::uint64_t newlines = masks[group].newline; newlines != 0; newlines &= newlines - 1) {
            const std::size_t behind = group * GROUP_BYTES + TrailingZeros(newlines) + 1;
            // A line longer than a piece: fgets cuts it every 79 bytes.
            while (behind - start > MAX_PIECE_LENGTH) {
                start += MAX_PIECE_LENGTH;
                ends[pieces++] = static_cast<std::uint16_t>(start);
            }
            start = behind;
            ends[pieces++] = static_cast<std::uint16_t>(start);
        }
    }
    while (length - start >= MAX_PIECE_LENGTH) {
        start += MAX_PIECE_LENGTH;
        ends[pieces++] = static_cast<std::uint16_t>(start);
    }
    if (last && start < length) {
        start = length;
        ends[pieces++] = static_cast<std::uint16_t>(start);
    }
    *complete = start;
    return pieces;
}

}  // namespace textfilecheck
