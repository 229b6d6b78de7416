#include "console_redirect.h"

#include <cstdio>

#include "host_platform.h"

namespace textfilecheck_cli {

ConsoleRedirect::ConsoleRedirect(ConsoleTarget target) {
    if (target == ConsoleTarget::UNCHANGED) return;
    std::fflush(stdout);
    saved_ = DuplicateDescriptor(STANDARD_OUTPUT);
    if (saved_ < 0) return;
    if (target == ConsoleTarget::STANDARD_ERROR) {
        MoveDescriptor(STANDARD_ERROR, STANDARD_OUTPUT);
        return;
    }
    const int null = OpenNullDevice();
    if (null >= 0) {
        MoveDescriptor(null, STANDARD_OUTPUT);
        CloseDescriptor(null);
    }
}

ConsoleRedirect::~ConsoleRedirect() {
    if (saved_ < 0) return;
    // Whatever the library left in the stream's buffer belongs where it went.
    std::fflush(stdout);
    std::clearerr(stdout);
    MoveDescriptor(saved_, STANDARD_OUTPUT);
    CloseDescriptor(saved_);
}

}  // namespace textfilecheck_cli
