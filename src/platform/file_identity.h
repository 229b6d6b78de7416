// Questions about files that the C stream functions cannot answer.
#ifndef TEXTFILECHECK_PLATFORM_FILE_IDENTITY_H
#define TEXTFILECHECK_PLATFORM_FILE_IDENTITY_H

#include <cstdio>

#include "platform/path_open.h"

namespace textfilecheck {

// True when the open stream is a directory (which Linux lets fopen open for
// reading although it cannot be read as text).
bool IsDirectoryStream(std::FILE* stream);

// True when stream has a regular file open and path names that very file,
// also through a symbolic or hard link. False for a device (/dev/null, a
// terminal), which opening for writing does not empty, and when path names
// no existing file.
bool IsSameFile(std::FILE* stream, const OpenablePath& path);

}  // namespace textfilecheck

#endif
