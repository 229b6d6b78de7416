// Reading a regular file by position, for the scan of a file's segments on
// several threads at once: each thread reads its own stretch of the same
// open file without moving a shared file position.
#ifndef TEXTFILECHECK_PLATFORM_FILE_READING_H
#define TEXTFILECHECK_PLATFORM_FILE_READING_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace textfilecheck {

// An open file as the positional reads see it.
struct PositionalFile {
    int descriptor;
};

// Whether stream has a regular file open whose bytes are the stream's bytes
// and can be read by position: then sets *file, the stream's position
// (*begin) and the file's size (*end). False for pipes, devices and
// anything else, and on Windows, whose text mode turns CR LF into LF so that
// the file's bytes are not the stream's.
bool OpenPositionalReads(std::FILE* stream, PositionalFile* file, std::uint64_t* begin, std::uint64_t* end);

// Reads up to size bytes at offset into into, again after an interrupted or
// short read, and returns how many it read: size, or fewer where the file
// ends or a read fails (then *failed is set).
std::size_t ReadAt(const PositionalFile& file, unsigned char* into, std::size_t size, std::uint64_t offset,
                   bool* failed);

// The number of processors online, at least 1.
unsigned ProcessorsOnline();

}  // namespace textfilecheck

#endif
