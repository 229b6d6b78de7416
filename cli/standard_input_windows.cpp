/*
 * Copies standard input to its end into a temporary file while the object is constructed, and
 * gives the library that file's path. The path is set last, so after any failure it stays empty
 * and Error() holds the cause. Finish has nothing left to report.
 */
#include <cerrno>
#include <cstdio>

#include "interrupt_cleanup.h"
#include "standard_input.h"
#include "stream_copy.h"

namespace textfilecheck_cli {

struct StandardInput::Source {
    TemporaryFile copy;
    NativeString path;  // set when the copy is whole
    int error = 0;
};

StandardInput::StandardInput() : source_(new Source) {
    int error = 0;
    const NativeString path = MakeTemporaryFile(error);
    if (path.empty()) {
        source_->error = error;
        return;
    }
    source_->copy.Own(path);
    std::FILE* copy = OpenFile(path, "wb");
    if (copy == nullptr) {
        source_->error = errno;
        return;
    }
    SetBinaryMode(STANDARD_INPUT);  // the bytes as they are; the library reads the copy in text mode
    const bool copied = CopyStream(stdin, copy);
    // Taken before fclose can change errno; EIO stands in for 0, which would read as no error.
    error = errno != 0 ? errno : EIO;
    if (std::fclose(copy) != 0 || !copied) {
        source_->error = error;
        return;
    }
    source_->path = path;
}

StandardInput::~StandardInput() = default;

const NativeString& StandardInput::Path() const { return source_->path; }

int StandardInput::Error() const { return source_->error; }

int StandardInput::Finish() { return 0; }

}  // namespace textfilecheck_cli
