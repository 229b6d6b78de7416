// A stream whose bytes are kept in memory, for code that writes through a
// FILE* (the report writer) when the caller wants the text, not a file.
#ifndef TEXTFILECHECK_PLATFORM_MEMORY_STREAM_H
#define TEXTFILECHECK_PLATFORM_MEMORY_STREAM_H

#include <cstddef>
#include <cstdio>

namespace textfilecheck {

struct MemoryStream {
    std::FILE* stream = nullptr;  // open for writing between open and close
    char* data = nullptr;         // after a close that succeeded: what was written
    std::size_t size = 0;
};

// Opens memory.stream for writing in binary mode (a newline is one byte on
// every platform). False when it cannot be opened; nothing is then held.
bool OpenMemoryStream(MemoryStream& memory);

// Closes memory.stream. True when everything written is in data[0, size);
// false when some of it was lost (no memory), with data null. Either way the
// stream is gone; ReleaseMemoryText releases data.
bool CloseMemoryStream(MemoryStream& memory);

// Releases the text of a closed stream.
void ReleaseMemoryText(MemoryStream& memory);

}  // namespace textfilecheck

#endif
