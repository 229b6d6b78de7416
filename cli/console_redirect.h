// Where the library's console lines go while it runs. The library prints
// them to the process's standard output and error (descriptors 1 and 2), so
// this is set up before any analysis thread starts and undone after the
// last has ended; the host's own output goes to the saved descriptors.
//
// Standard output may go on as it is, to the null device (--quiet, and for
// a batch, whose lines would interleave), or to standard error (when the
// report itself is standard output). When the library writes a report
// aside, to a temporary file, its lines on both descriptors are relayed
// with that file's name replaced by the report's (line_relay.h); error
// lines then pass a progress line on the terminal out of its way.
#ifndef TEXTFILECHECK_CLI_CONSOLE_REDIRECT_H
#define TEXTFILECHECK_CLI_CONSOLE_REDIRECT_H

#include <atomic>
#include <memory>

#include "line_relay.h"
#include "terminal_progress.h"

namespace textfilecheck_cli {

enum class ConsoleTarget { UNCHANGED, NOWHERE, STANDARD_ERROR };

class ConsoleRedirect {
public:
    // renames: nullptr when no line needs a name replaced. progress: the
    // terminal's progress line, or nullptr.
    ConsoleRedirect(ConsoleTarget target, const PathRenames* renames, TerminalProgress* progress);
    ~ConsoleRedirect();  // Finish() if not called
    ConsoleRedirect(const ConsoleRedirect&) = delete;
    ConsoleRedirect& operator=(const ConsoleRedirect&) = delete;

    // A duplicate of standard output as it was before, or -1 when unchanged.
    int SavedOutput() const { return savedOutput_; }
    // Puts descriptors 1 and 2 back, once every relayed line is written;
    // returns the errno of the first relayed line that could not be written
    // to standard output, or 0.
    int Finish();

private:
    void Pass(int descriptor, const std::string& lines, bool isStandardOutput);

    TerminalProgress* progress_;
    int savedOutput_ = -1;
    int outputTarget_ = -1;  // where relayed standard output goes
    int errorTarget_ = -1;   // where relayed standard error goes
    std::atomic<int> writeError_{0};
    std::unique_ptr<LineRelay> outputRelay_;
    std::unique_ptr<LineRelay> errorRelay_;
    bool finished_ = false;
};

}  // namespace textfilecheck_cli

#endif
