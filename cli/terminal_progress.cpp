#include "terminal_progress.h"

#include <cstdio>
#include <system_error>

#include "host_platform.h"

namespace textfilecheck_cli {

TerminalProgress::TerminalProgress(bool shown) {
    if (!shown) return;
    int pipeWrite = -1;
    terminal_ = DuplicateDescriptor(STANDARD_ERROR);
    if (terminal_ < 0 || !MakePipe(pipeRead_, pipeWrite)) {
        if (terminal_ >= 0) CloseDescriptor(terminal_);
        terminal_ = -1;
        return;
    }
    std::fflush(stderr);
    MoveDescriptor(pipeWrite, STANDARD_ERROR);
    CloseDescriptor(pipeWrite);
    try {
        forwarder_ = std::thread(&TerminalProgress::Forward, this);
    } catch (const std::system_error&) {
        // No thread to drain the pipe: standard error goes straight to the
        // terminal, without a progress line.
        MoveDescriptor(terminal_, STANDARD_ERROR);
        CloseDescriptor(terminal_);
        CloseDescriptor(pipeRead_);
        terminal_ = -1;
    }
}

TerminalProgress::~TerminalProgress() {
    if (terminal_ < 0) return;
    // The last write end of the pipe goes: the forwarder reads to its end.
    std::fflush(stderr);
    MoveDescriptor(terminal_, STANDARD_ERROR);
    forwarder_.join();
    CloseDescriptor(pipeRead_);
    const std::lock_guard<std::mutex> lock(mutex_);
    Clear();
    CloseDescriptor(terminal_);
}

void TerminalProgress::Show(std::size_t done, std::size_t total, const std::string& name) {
    if (terminal_ < 0) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    line_ = "[" + std::to_string(done) + "/" + std::to_string(total) + "] " + name;
    Draw();
}

void TerminalProgress::Clear() {
    if (drawn_ == 0) return;
    WriteAll(terminal_, "\r" + std::string(drawn_, ' ') + "\r");
    drawn_ = 0;
}

void TerminalProgress::Draw() {
    std::string text = "\r" + line_;
    if (line_.size() < drawn_) text.append(drawn_ - line_.size(), ' ');  // covers a longer line before
    WriteAll(terminal_, text);
    drawn_ = line_.size();
}

void TerminalProgress::Forward() {
    std::string pending;
    char buffer[4096];
    for (;;) {
        const long got = ReadSome(pipeRead_, buffer, sizeof buffer);
        if (got > 0) pending.append(buffer, static_cast<std::size_t>(got));
        const std::size_t end = got > 0 ? pending.rfind('\n') : pending.size();
        if (end != std::string::npos && !pending.empty()) {
            const std::size_t length = got > 0 ? end + 1 : end;
            const std::lock_guard<std::mutex> lock(mutex_);
            Clear();
            WriteAll(terminal_, pending.substr(0, length));
            pending.erase(0, length);
            if (got > 0) Draw();
        }
        if (got <= 0) return;
    }
}

}  // namespace textfilecheck_cli
