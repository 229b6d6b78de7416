// Reads a stream in blocks and cuts each block into the pieces that
// fgets(buffer, LINE_BUFFER_SIZE, stream) would deliver: up to and including
// the first newline, at most LINE_BUFFER_SIZE - 1 bytes, NUL bytes included.
// One read of a block of READ_BLOCK_SIZE bytes (of READ_SIZE bytes, cut into
// such blocks, from a file read by position) replaces one fgets call per
// piece. A block holds whole pieces; the bytes behind its last piece
// boundary are kept and start the next block.
#ifndef TEXTFILECHECK_SCAN_PIECE_READER_H
#define TEXTFILECHECK_SCAN_PIECE_READER_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/file_reading.h"
#include "scan/block_classifier.h"

namespace textfilecheck {

constexpr std::size_t LINE_BUFFER_SIZE = 80;  // a piece is at most 79 bytes and a NUL
constexpr std::size_t MAX_PIECE_LENGTH = LINE_BUFFER_SIZE - 1;
constexpr std::size_t READ_BLOCK_SIZE = 32 * 1024;
// A block: the kept bytes of the one before (less than one piece) and the
// next READ_BLOCK_SIZE bytes read. A block's masks and lists stay in the
// nearest cache; a read of several blocks costs fewer system calls.
constexpr std::size_t BLOCK_CAPACITY = MAX_PIECE_LENGTH - 1 + READ_BLOCK_SIZE;
constexpr std::size_t READ_SIZE = 4 * READ_BLOCK_SIZE;
// The room in front of each read for the kept bytes, so that every read
// lands on a cache line's start: the kernel's copy runs a quarter slower
// into an address that is not.
constexpr std::size_t KEPT_ROOM = 128;
static_assert(KEPT_ROOM >= MAX_PIECE_LENGTH - 1 && KEPT_ROOM % 64 == 0, "kept bytes fit before an aligned read");
constexpr std::size_t BLOCK_GROUPS = (BLOCK_CAPACITY + GROUP_BYTES - 1) / GROUP_BYTES;
// The bytes behind a block that may be read, though they are no part of it:
// spaces, up to whole groups for the classifier and beyond for loading a
// word in whole machine words.
constexpr std::size_t BLOCK_SLACK = GROUP_BYTES + 32;
static_assert(BLOCK_CAPACITY < 65536, "positions in a block fit in 16 bits");

struct PieceReader {
    std::FILE* stream;    // read with fread, or
    PositionalFile file;  // read by position from offset to end when stream is null
    std::uint64_t offset;
    std::uint64_t end;
    std::size_t begin;   // the block's first byte in buffer
    std::size_t length;  // the block's bytes
    std::size_t filled;  // the end of the bytes read into buffer
    bool drained;        // the input has reported its end, or an error
    bool failed;         // a read error, or a file that ended before the end of its range
    bool last;           // the block holds the input's last bytes
    // The bytes read behind the block that its slack covers with spaces,
    // put back before the next block.
    bool covered;
    unsigned char coveredBytes[BLOCK_SLACK];
    alignas(64) unsigned char buffer[KEPT_ROOM + READ_SIZE + BLOCK_SLACK];
};

// Reading a stream from where it stands, with fread.
void StartPieceReader(PieceReader& reader, std::FILE* stream);
// Reading bytes begin to end of an open file by position. Those bytes were
// there when the scan began: a file that ends before end has been cut
// short meanwhile, which is a read error. Bytes added behind end are not
// read.
void StartRangeReader(PieceReader& reader, const PositionalFile& file, std::uint64_t begin, std::uint64_t end);

// Takes the next block behind the kept bytes, reading when the bytes read
// are used up, and returns the block's length; 0 at the end of the input.
// When last is set these are the input's last bytes. The block starts at
// BlockBytes(reader), and the BLOCK_SLACK bytes behind it read as spaces.
std::size_t ReadBlock(PieceReader& reader);

inline const unsigned char* BlockBytes(const PieceReader& reader) { return reader.buffer + reader.begin; }

// Keeps the bytes of the block from complete on for the next block.
void KeepTail(PieceReader& reader, std::size_t complete);

// Cuts a block of length bytes, classified into masks, into pieces: writes
// each piece's end (the position behind its last byte) to ends, in order,
// and returns how many. The first piece starts at 0. Bytes behind the last
// whole piece (one that ends with a newline or is MAX_PIECE_LENGTH long) are
// left for the next block unless last is set, when they are one more piece.
// *complete is set to the end of the last piece. ends must have room for
// length entries.
std::size_t CutPieces(const ClassMasks* masks, std::size_t length, bool last, std::uint16_t* ends,
                      std::size_t* complete);

}  // namespace textfilecheck

#endif
