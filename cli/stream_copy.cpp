/*
 * Copies one stream to another in blocks, leaving both open and the output unflushed for the
 * caller to finish.
 */
#include "stream_copy.h"

namespace textfilecheck_cli {

bool CopyStream(std::FILE* from, std::FILE* to) {
    char buffer[8192];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, from)) > 0) {
        if (std::fwrite(buffer, 1, got, to) != got) return false;
    }
    return std::ferror(from) == 0;
}

}  // namespace textfilecheck_cli
