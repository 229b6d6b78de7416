// The progress line of a batch, "[done/total] name", on the terminal that
// standard error is, rewritten in place. Every other line that reaches that
// terminal while it is shown (result lines on standard output, error lines
// on standard error) is written through Write, which erases the progress
// line first and draws it again after, so that each of those lines stands
// alone. Nothing is shown when standard error is no terminal: the progress
// never reaches a file or a pipe.
#ifndef TEXTFILECHECK_CLI_TERMINAL_PROGRESS_H
#define TEXTFILECHECK_CLI_TERMINAL_PROGRESS_H

#include <cstddef>
#include <mutex>
#include <string>

namespace textfilecheck_cli {

class TerminalProgress {
public:
    // terminal: a descriptor of the terminal, or -1 to show nothing.
    explicit TerminalProgress(int terminal);
    ~TerminalProgress();  // erases the line
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void Show(std::size_t done, std::size_t total, const std::string& name);
    // Writes text to descriptor with the progress line out of its way;
    // returns 0 or the errno of a failed write.
    int Write(int descriptor, const std::string& text);

private:
    void Erase();  // with mutex_ held
    void Draw();   // with mutex_ held

    std::mutex mutex_;
    std::string line_;       // guarded by mutex_
    std::size_t drawn_ = 0;  // characters on the terminal, guarded by mutex_
    int terminal_;
};

// The progress line for a name: control characters shown as '?', and cut
// to fit columns - 1 characters of the terminal (0: width unknown).
std::string ProgressLine(std::size_t done, std::size_t total, const std::string& name, std::size_t columns);

}  // namespace textfilecheck_cli

#endif
