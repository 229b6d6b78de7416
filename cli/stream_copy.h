// Copying the bytes of one C stream into another, for a report that goes to
// standard output and for standard input kept in a temporary file.
#ifndef TEXTFILECHECK_CLI_STREAM_COPY_H
#define TEXTFILECHECK_CLI_STREAM_COPY_H

#include <cstdio>

namespace textfilecheck_cli {

// Copies from to its end into to; false when a read or a write failed.
bool CopyStream(std::FILE* from, std::FILE* to);

}  // namespace textfilecheck_cli

#endif
