/*
 * Takes descriptor, position and size from the stream once; after that pread works on the
 * descriptor at explicit offsets, past the stream's buffer.
 */
#include "platform/file_reading.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace textfilecheck {

bool OpenPositionalReads(std::FILE* stream, PositionalFile* file, std::uint64_t* begin, std::uint64_t* end) {
    const int descriptor = fileno(stream);
    struct stat status {};
    if (descriptor < 0 || fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return false;
    // ftello gives the stream's logical position; the descriptor's own offset may already be
    // further on through buffering.
    const off_t position = ftello(stream);
    if (position < 0 || status.st_size < position) return false;
    file->descriptor = descriptor;
    *begin = static_cast<std::uint64_t>(position);
    *end = static_cast<std::uint64_t>(status.st_size);
    return true;
}

std::size_t ReadAt(const PositionalFile& file, unsigned char* into, std::size_t size, std::uint64_t offset,
                   bool* failed) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t step = pread(file.descriptor, into + got, size - got, static_cast<off_t>(offset + got));
        // An interrupted read delivered nothing, so the same offset is tried again.
        if (step < 0 && errno == EINTR) continue;
        if (step < 0) {
            *failed = true;
            break;
        }
        if (step == 0) break;  // the end of the file
        // With size 10, a first read of 4 leaves 6 bytes to fetch at offset + 4.
        got += static_cast<std::size_t>(step);
    }
    return got;
}

unsigned ProcessorsOnline() {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<unsigned>(online) : 1u;
}

}  // namespace textfilecheck
