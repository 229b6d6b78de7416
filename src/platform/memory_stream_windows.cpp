// The memory stream on Windows, whose C runtime has no open_memstream: an
// anonymous temporary file (removed when closed), read back into a heap
// buffer when the stream is closed.
#include <cstdlib>

#include "platform/memory_stream.h"

namespace textfilecheck {

bool OpenMemoryStream(MemoryStream& memory) {
    memory.data = nullptr;
    memory.size = 0;
    memory.stream = std::tmpfile();
    return memory.stream != nullptr;
}

bool CloseMemoryStream(MemoryStream& memory) {
    std::FILE* stream = memory.stream;
    memory.stream = nullptr;
    bool kept = std::fflush(stream) == 0 && std::ferror(stream) == 0;
    const long size = kept ? std::ftell(stream) : -1;
    kept = size >= 0 && std::fseek(stream, 0, SEEK_SET) == 0;
    if (kept) {
        // One byte more, so that an empty text is a block too.
        memory.data = static_cast<char*>(std::malloc(static_cast<std::size_t>(size) + 1));
        memory.size = static_cast<std::size_t>(size);
        kept = memory.data != nullptr && std::fread(memory.data, 1, memory.size, stream) == memory.size;
    }
    std::fclose(stream);
    if (!kept) ReleaseMemoryText(memory);
    return kept;
}

void ReleaseMemoryText(MemoryStream& memory) {
    std::free(memory.data);
    memory.data = nullptr;
    memory.size = 0;
}

}  // namespace textfilecheck
