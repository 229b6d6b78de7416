#include "platform/file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

namespace textfilecheck {

bool IsDirectoryStream(std::FILE* stream) {
    struct stat status {};
    return fstat(fileno(stream), &status) == 0 && S_ISDIR(status.st_mode);
}

// Only a regular file loses its contents when "w" empties it: a device such
// as /dev/null or a terminal may well be both input and report.
bool IsSameFile(std::FILE* stream, const OpenablePath& path) {
    struct stat opened {};
    struct stat named {};
    if (fstat(fileno(stream), &opened) != 0 || !S_ISREG(opened.st_mode) || stat(path.narrow, &named) != 0) return false;
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace textfilecheck
