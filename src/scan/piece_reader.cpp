#include "scan/piece_reader.h"

#include <cstring>

namespace textfilecheck {

namespace {

// Moves the undelivered bytes to the front and fills the rest of the buffer.
// fread only returns short at the end of the input or on an error.
void Refill(PieceReader& reader) {
    const std::size_t kept = reader.end - reader.begin;
    std::memmove(reader.buffer, reader.buffer + reader.begin, kept);
    reader.begin = 0;
    reader.end = kept;
    const std::size_t wanted = READ_BUFFER_SIZE - kept;
    const std::size_t got = std::fread(reader.buffer + kept, 1, wanted, reader.stream);
    reader.end += got;
    if (got < wanted) reader.drained = true;
    std::memset(reader.buffer + reader.end, 0, PIECE_READ_SLACK);
}

}  // namespace

void StartPieceReader(PieceReader& reader, std::FILE* stream) {
    reader.stream = stream;
    reader.begin = 0;
    reader.end = 0;
    reader.drained = false;
}

std::size_t NextPiece(PieceReader& reader, const unsigned char** piece) {
    if (reader.end - reader.begin < MAX_PIECE_LENGTH && !reader.drained) Refill(reader);
    const std::size_t available = reader.end - reader.begin;
    if (available == 0) return 0;

    const unsigned char* start = reader.buffer + reader.begin;
    const std::size_t limit = available < MAX_PIECE_LENGTH ? available : MAX_PIECE_LENGTH;
    const void* newline = std::memchr(start, '\n', limit);
    const std::size_t length =
        newline != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(newline) - start) + 1 : limit;
    reader.begin += length;
    *piece = start;
    return length;
}

}  // namespace textfilecheck
