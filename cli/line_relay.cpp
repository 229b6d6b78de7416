/*
 * Swaps a pipe in for an output descriptor and hands what arrives there to a sink, with file names
 * replaced on the way. The constructor saves the descriptor and starts the forwarder thread; the
 * destructor restores it, which ends the pipe and lets the thread finish. A negative saved_ means
 * no relay is running, so the destructor has nothing to undo.
 */
#include "line_relay.h"

#include <cstdio>
#include <system_error>

#include "host_platform.h"

namespace textfilecheck_cli {

void PathRenames::Add(const std::string& from, const std::string& to) {
    const std::lock_guard<std::mutex> lock(mutex_);
    renames_.emplace_back(from, to);
}

std::string PathRenames::Apply(std::string text) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& rename : renames_) {
        if (rename.first.empty()) continue;
        // The search resumes after the inserted name, so a replacement that contains the name it
        // replaces is not matched again.
        for (std::size_t at = text.find(rename.first); at != std::string::npos;
             at = text.find(rename.first, at + rename.second.size())) {
            text.replace(at, rename.first.size(), rename.second);
        }
    }
    return text;
}

namespace {

std::FILE* StreamOf(int descriptor) { return descriptor == STANDARD_ERROR ? stderr : stdout; }

}  // namespace

LineRelay::LineRelay(int descriptor, const PathRenames& renames, Sink sink)
    : renames_(renames), sink_(std::move(sink)), descriptor_(descriptor) {
    int pipeWrite = -1;
    saved_ = DuplicateDescriptor(descriptor);
    if (saved_ < 0 || !MakePipe(pipeRead_, pipeWrite)) {
        if (saved_ >= 0) CloseDescriptor(saved_);
        saved_ = -1;
        return;
    }
    // Text buffered before the relay must reach the old target, not the pipe.
    std::fflush(StreamOf(descriptor));
    MoveDescriptor(pipeWrite, descriptor);
    // A second write end left open would keep the forwarder from ever seeing the end of the pipe.
    CloseDescriptor(pipeWrite);
    try {
        forwarder_ = std::thread(&LineRelay::Forward, this);
    } catch (const std::system_error&) {
        MoveDescriptor(saved_, descriptor);
        CloseDescriptor(saved_);
        CloseDescriptor(pipeRead_);
        saved_ = -1;
    }
}

LineRelay::~LineRelay() {
    if (saved_ < 0) return;
    // The last write end of the pipe goes: the forwarder reads to its end.
    std::FILE* stream = StreamOf(descriptor_);
    std::fflush(stream);
    std::clearerr(stream);
    MoveDescriptor(saved_, descriptor_);
    CloseDescriptor(saved_);
    forwarder_.join();
    CloseDescriptor(pipeRead_);
}

void LineRelay::Forward() {
    std::string pending;
    char buffer[4096];
    for (;;) {
        const long got = ReadSome(pipeRead_, buffer, sizeof buffer);
        if (got > 0) pending.append(buffer, static_cast<std::size_t>(got));
        // Whole lines only, so that a name is never cut in two; at the end
        // whatever is left.
        const std::size_t end = got > 0 ? pending.rfind('\n') : pending.size();
        if (end != std::string::npos && !pending.empty()) {
            // With "a\nbc" pending, end is 1 and length 2: "a\n" goes out and "bc" waits for the
            // next read.
            const std::size_t length = got > 0 ? end + 1 : end;
            sink_(renames_.Apply(pending.substr(0, length)));
            pending.erase(0, length);
        }
        if (got <= 0) return;
    }
}

}  // namespace textfilecheck_cli
