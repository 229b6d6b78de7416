// Questions about files that the C stream functions cannot answer.
#ifndef TEXTFILECHECK_PLATFORM_FILE_IDENTITY_H
#define TEXTFILECHECK_PLATFORM_FILE_IDENTITY_H

#include <cstdio>

namespace textfilecheck {

// True when the open stream is a directory (which Linux lets fopen open for
// reading although it cannot be read as text).
bool IsDirectoryStream(std::FILE* stream);

// True when path names the very file that stream has open, also through a
// symbolic or hard link. False when path names no existing file.
bool IsSameFile(std::FILE* stream, const char* path);

}  // namespace textfilecheck

#endif
