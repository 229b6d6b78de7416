// Reads a stream in the pieces that fgets(buffer, LINE_BUFFER_SIZE, stream)
// would deliver, from a larger buffer: up to and including the first newline,
// at most LINE_BUFFER_SIZE - 1 bytes, NUL bytes included. One fread per
// READ_BUFFER_SIZE bytes replaces one fgets call per piece.
#ifndef TEXTFILECHECK_SCAN_PIECE_READER_H
#define TEXTFILECHECK_SCAN_PIECE_READER_H

#include <cstddef>
#include <cstdio>

namespace textfilecheck {

constexpr std::size_t LINE_BUFFER_SIZE = 80;  // a piece is at most 79 bytes and a NUL
constexpr std::size_t MAX_PIECE_LENGTH = LINE_BUFFER_SIZE - 1;
constexpr std::size_t READ_BUFFER_SIZE = 32 * 1024;
// The bytes after every delivered piece that may be read, though they are no
// part of it: later input, or zeros past the end of what has been read. They
// let the scanner load a word in whole machine words.
constexpr std::size_t PIECE_READ_SLACK = 32;

struct PieceReader {
    std::FILE* stream;
    std::size_t begin;  // first byte not yet delivered
    std::size_t end;    // end of the bytes read so far
    bool drained;       // the stream has reported its end (or an error)
    unsigned char buffer[READ_BUFFER_SIZE + PIECE_READ_SLACK];
};

void StartPieceReader(PieceReader& reader, std::FILE* stream);

// Points piece at the next piece and returns its length, 1 to
// MAX_PIECE_LENGTH; returns 0 at the end of the input. The PIECE_READ_SLACK
// bytes behind the piece can be read as well. Whether the end came
// from an error is the stream's ferror.
std::size_t NextPiece(PieceReader& reader, const unsigned char** piece);

}  // namespace textfilecheck

#endif
