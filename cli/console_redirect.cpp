/*
 * Points descriptors 1 and 2 elsewhere as asked while the object lives, and restores them in
 * Finish. The constructor duplicates a descriptor before it redirects it; relays, made only when
 * names need replacing, hand their lines to Pass, which writes to those duplicates. Without an
 * output relay, descriptor 1 is at most moved to the null device or to standard error.
 */
#include "console_redirect.h"

#include <cstdio>

#include "host_platform.h"

namespace textfilecheck_cli {

ConsoleRedirect::ConsoleRedirect(ConsoleTarget target, const PathRenames* renames, TerminalProgress* progress)
    : progress_(progress) {
    if (renames != nullptr) {
        errorTarget_ = DuplicateDescriptor(STANDARD_ERROR);
        if (errorTarget_ >= 0) {
            errorRelay_.reset(new LineRelay(STANDARD_ERROR, *renames,
                                            [this](const std::string& lines) { Pass(errorTarget_, lines, false); }));
        }
    }
    if (target == ConsoleTarget::UNCHANGED && renames == nullptr) return;
    // Text still in the stream's buffer belongs to the old target and would otherwise come out at
    // the new one.
    std::fflush(stdout);
    savedOutput_ = DuplicateDescriptor(STANDARD_OUTPUT);
    if (savedOutput_ < 0) return;
    if (target == ConsoleTarget::NOWHERE) {
        const int null = OpenNullDevice();
        if (null >= 0) {
            MoveDescriptor(null, STANDARD_OUTPUT);
            CloseDescriptor(null);
        }
        return;
    }
    if (renames != nullptr) {
        outputTarget_ = target == ConsoleTarget::STANDARD_ERROR ? errorTarget_ : savedOutput_;
        if (outputTarget_ >= 0) {
            outputRelay_.reset(new LineRelay(STANDARD_OUTPUT, *renames, [this, target](const std::string& lines) {
                Pass(outputTarget_, lines, target == ConsoleTarget::UNCHANGED);
            }));
            return;
        }
    }
    if (target == ConsoleTarget::STANDARD_ERROR) MoveDescriptor(STANDARD_ERROR, STANDARD_OUTPUT);
}

ConsoleRedirect::~ConsoleRedirect() { Finish(); }

int ConsoleRedirect::Finish() {
    // The destructor calls this again after an explicit call; the descriptors must not be closed
    // twice, as their numbers may be in use again by then.
    if (finished_) return writeError_.load();
    finished_ = true;
    // The relays put their descriptors back and hand on the last lines.
    outputRelay_.reset();
    errorRelay_.reset();
    if (errorTarget_ >= 0) CloseDescriptor(errorTarget_);
    if (savedOutput_ >= 0) {
        // Whatever the library left in the stream's buffer belongs where it went.
        std::fflush(stdout);
        // A write error met while redirected would otherwise stick to the stream and make
        // FinishStandardOutput report a failure.
        std::clearerr(stdout);
        MoveDescriptor(savedOutput_, STANDARD_OUTPUT);
        CloseDescriptor(savedOutput_);
    }
    return writeError_.load();
}

// Only standard output's errors count: a program cannot tell
// anyone that standard error failed.
void ConsoleRedirect::Pass(int descriptor, const std::string& lines, bool isStandardOutput) {
    const int error = progress_ != nullptr ? progress_->Write(descriptor, lines) : WriteAll(descriptor, lines);
    int none = 0;
    // The exchange succeeds only while the value is still 0, so the first error is kept.
    if (error != 0 && isStandardOutput) writeError_.compare_exchange_strong(none, error);
}

}  // namespace textfilecheck_cli
