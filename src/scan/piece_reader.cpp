#include "scan/piece_reader.h"

#include <cstring>

#include "scan/bit_helpers.h"

namespace textfilecheck {

namespace {

void PadBlock(PieceReader& reader) { std::memset(reader.buffer + reader.length, ' ', BLOCK_SLACK); }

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

}  // namespace

void StartPieceReader(PieceReader& reader, std::FILE* stream) {
    reader.stream = stream;
    reader.file = PositionalFile{-1};
    reader.offset = 0;
    reader.end = 0;
    reader.length = 0;
    reader.drained = false;
    reader.failed = false;
}

void StartRangeReader(PieceReader& reader, const PositionalFile& file, std::uint64_t begin, std::uint64_t end) {
    StartPieceReader(reader, nullptr);
    reader.file = file;
    reader.offset = begin;
    reader.end = end;
}

std::size_t ReadBlock(PieceReader& reader) {
    if (!reader.drained) {
        unsigned char* const into = reader.buffer + reader.length;
        std::size_t got = 0;
        if (reader.stream != nullptr) {
            // fread only returns short at the end of the input or on an error.
            got = std::fread(into, 1, READ_BLOCK_SIZE, reader.stream);
            if (std::ferror(reader.stream)) reader.failed = true;
        } else {
            got = ReadRange(reader, into, READ_BLOCK_SIZE);
        }
        reader.length += got;
        if (got < READ_BLOCK_SIZE) reader.drained = true;
    }
    PadBlock(reader);
    return reader.length;
}

void KeepTail(PieceReader& reader, std::size_t complete) {
    const std::size_t kept = reader.length - complete;
    std::memmove(reader.buffer, reader.buffer + complete, kept);
    reader.length = kept;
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
