// What the library reads when INPUT is "-". The library takes a path, so on
// Linux it is given /dev/stdin, which opens standard input anew. That is
// standard input itself for a pipe, a FIFO or a terminal, and for a regular
// file read from its start. A file at an offset (what a shell's "read" left)
// would be read again from its start, and a socket cannot be opened by name
// at all: for those the host puts a pipe in place of descriptor 0 and one
// thread of its own fills it from the original descriptor. On Windows
// standard input is copied into a temporary file first.
#ifndef TEXTFILECHECK_CLI_STANDARD_INPUT_H
#define TEXTFILECHECK_CLI_STANDARD_INPUT_H

#include <memory>

#include "host_platform.h"

namespace textfilecheck_cli {

class StandardInput {
public:
    // Sets the path up; Path() is "" when that failed, and Error() says why.
    StandardInput();
    // Puts descriptor 0 back as it was.
    ~StandardInput();
    StandardInput(const StandardInput&) = delete;
    StandardInput& operator=(const StandardInput&) = delete;

    const NativeString& Path() const;
    int Error() const;
    // After the call: stops filling the pipe, if there is one, and returns 0
    // when all of standard input was handed on, else the errno of the read
    // that failed.
    int Finish();

    struct Source;  // the platform's part

private:
    std::unique_ptr<Source> source_;
};

}  // namespace textfilecheck_cli

#endif
