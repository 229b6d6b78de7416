/*
 * Uses the narrow name as it is and keeps only the pointer, so preparing cannot fail here.
 */
#include "platform/path_open.h"

namespace textfilecheck {

bool PrepareOpenablePath(const char16_t* /*wide*/, const char* narrow, OpenablePath& path) {
    path.narrow = narrow;
    return true;
}

std::FILE* OpenPath(const OpenablePath& path, const char* mode) { return std::fopen(path.narrow, mode); }

}  // namespace textfilecheck
