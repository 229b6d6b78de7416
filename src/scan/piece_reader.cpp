#include "scan/piece_reader.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// The length of the piece at start when at least MAX_PIECE_LENGTH bytes are
// there: up to and including the first newline among its first 79 bytes, or
// 79. Five sixteen-byte compares instead of a call of memchr; the 80th byte
// read is never part of the piece.
std::size_t FullPieceLength(const unsigned char* start) {
    static_assert(MAX_PIECE_LENGTH == 79, "five chunks cover a piece");
    const __m128i newline = _mm_set1_epi8('\n');
    std::uint64_t low = 0;
    for (int chunk = 0; chunk < 4; ++chunk) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + 16 * chunk));
        low |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, newline))))
               << (16 * chunk);
    }
    const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + 64));
    // Bits 64 to 78; bit 79 stands for "no newline" and gives the length 79.
    const unsigned high = (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(last, newline))) & 0x7FFFu) | 0x8000u;
    // The low half when it has a newline, else the high half, picked with a
    // mask: where a line ends is no pattern a branch could learn.
    const std::uint64_t inLow = 0 - static_cast<std::uint64_t>(low != 0);
    const std::uint64_t bits = (low & inLow) | (static_cast<std::uint64_t>(high) & ~inLow);
    const std::size_t position =
        static_cast<std::size_t>(__builtin_ctzll(bits)) + static_cast<std::size_t>(64 & ~inLow);
    return position < MAX_PIECE_LENGTH ? position + 1 : MAX_PIECE_LENGTH;
}
#endif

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
    std::size_t length = 0;
#if defined(__SSE2__)
    // A whole piece's worth is there: its 80 bytes lie inside the buffer.
    if (available >= MAX_PIECE_LENGTH) {
        length = FullPieceLength(start);
    } else
#endif
    {
        const std::size_t limit = available < MAX_PIECE_LENGTH ? available : MAX_PIECE_LENGTH;
        const void* newline = std::memchr(start, '\n', limit);
        length = newline != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(newline) - start) + 1
                                    : limit;
    }
    reader.begin += length;
    *piece = start;
    return length;
}

}  // namespace textfilecheck
