// The memory stream as POSIX provides it: open_memstream grows a buffer of
// its own as the stream is written.
#include <cstdlib>

#include "platform/memory_stream.h"

namespace textfilecheck {

bool OpenMemoryStream(MemoryStream& memory) {
    memory.data = nullptr;
    memory.size = 0;
    memory.stream = open_memstream(&memory.data, &memory.size);
    return memory.stream != nullptr;
}

bool CloseMemoryStream(MemoryStream& memory) {
    const bool failed = std::ferror(memory.stream) != 0;
    const bool closeFailed = std::fclose(memory.stream) != 0;
    memory.stream = nullptr;
    if (failed || closeFailed) ReleaseMemoryText(memory);
    return memory.data != nullptr;
}

void ReleaseMemoryText(MemoryStream& memory) {
    std::free(memory.data);
    memory.data = nullptr;
    memory.size = 0;
}

}  // namespace textfilecheck
