#include "platform/file_reading.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace textfilecheck {

// The runtime opens the input in text mode, which turns CR LF into LF: the
// file's bytes by position are not the stream's, so a scan there reads the
// stream in one pass.
bool OpenPositionalReads(std::FILE* /*stream*/, PositionalFile* /*file*/, std::uint64_t* /*begin*/,
                         std::uint64_t* /*end*/) {
    return false;
}

std::size_t ReadAt(const PositionalFile& /*file*/, unsigned char* /*into*/, std::size_t /*size*/,
                   std::uint64_t /*offset*/, bool* failed) {
    *failed = true;
    return 0;
}

unsigned ProcessorsOnline() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? static_cast<unsigned>(info.dwNumberOfProcessors) : 1u;
}

}  // namespace textfilecheck
