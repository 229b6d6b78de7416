// The library's console lines, passed on by the host with a change. While
// the library writes a report aside, to a temporary file, its lines would
// name that file ("Report saved to: .textfilecheck-Ab12Cd", or an error line
// of a full disk): the relay puts a pipe in place of descriptor 1 or 2, and
// one thread of its own reads whole lines from it and hands them, with each
// temporary name replaced by the report's, to a sink.
#ifndef TEXTFILECHECK_CLI_LINE_RELAY_H
#define TEXTFILECHECK_CLI_LINE_RELAY_H

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace textfilecheck_cli {

// Names to replace in relayed lines; shared by threads.
class PathRenames {
public:
    void Add(const std::string& from, const std::string& to);
    std::string Apply(std::string text) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> renames_;  // guarded by mutex_
};

class LineRelay {
public:
    using Sink = std::function<void(const std::string& lines)>;

    // Relays what the process writes to descriptor from now on. When no pipe
    // or thread can be had, the descriptor is left as it is, and lines reach
    // it unchanged.
    LineRelay(int descriptor, const PathRenames& renames, Sink sink);
    // Puts the descriptor back and hands on what is left, also a last line
    // without its newline.
    ~LineRelay();
    LineRelay(const LineRelay&) = delete;
    LineRelay& operator=(const LineRelay&) = delete;

private:
    void Forward();

    const PathRenames& renames_;
    Sink sink_;
    int descriptor_;
    int saved_ = -1;
    int pipeRead_ = -1;
    std::thread forwarder_;
};

}  // namespace textfilecheck_cli

#endif
