// The progress line of a batch, "[done/total] name", on a terminal's
// standard error, rewritten in place. While it is shown, descriptor 2 is a
// pipe that one thread of this object drains to the terminal, whole lines
// at a time: it takes the progress line away before each line that the
// library or the host writes to standard error and puts it back after, so
// that no error line lands in the middle of it.
#ifndef TEXTFILECHECK_CLI_TERMINAL_PROGRESS_H
#define TEXTFILECHECK_CLI_TERMINAL_PROGRESS_H

#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace textfilecheck_cli {

class TerminalProgress {
public:
    // Shows nothing, and leaves standard error alone, unless shown.
    explicit TerminalProgress(bool shown);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void Show(std::size_t done, std::size_t total, const std::string& name);

private:
    void Forward();
    void Clear();  // with mutex_ held
    void Draw();   // with mutex_ held

    std::mutex mutex_;
    std::string line_;       // guarded by mutex_
    std::size_t drawn_ = 0;  // width on the terminal, guarded by mutex_
    int terminal_ = -1;      // the original standard error
    int pipeRead_ = -1;
    std::thread forwarder_;
};

}  // namespace textfilecheck_cli

#endif
