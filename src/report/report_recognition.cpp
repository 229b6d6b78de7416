#include "report/report_recognition.h"

namespace textfilecheck {

namespace {

constexpr std::size_t RULE_WIDTH = static_cast<std::size_t>(RULE_LINE_WIDTH);

bool IsRule(std::string_view bytes) {
    if (bytes.size() != RULE_WIDTH) return false;
    for (const char c : bytes) {
        if (c != '=') return false;
    }
    return true;
}

}  // namespace

bool IsWholeReport(std::string_view head, std::string_view tail, std::uint64_t fileSize) {
    if (head.size() > fileSize || tail.size() > fileSize) return false;  // not the ends of this file
    // The first line's end decides which line end the whole file uses.
    if (head.size() < RULE_WIDTH + 1 || !IsRule(head.substr(0, RULE_WIDTH))) return false;
    std::string_view lineEnd;
    if (head[RULE_WIDTH] == '\n') lineEnd = "\n";
    else if (head.size() >= RULE_WIDTH + 2 && head.substr(RULE_WIDTH, 2) == "\r\n") lineEnd = "\r\n";
    else return false;
    const std::size_t lineLength = RULE_WIDTH + lineEnd.size();

    // Two lines of that length that do not overlap, and the last one a line
    // of its own: a newline before it, which also refuses a longer rule.
    if (fileSize < 2 * static_cast<std::uint64_t>(lineLength)) return false;
    if (tail.size() < lineLength + 1) return false;
    const std::string_view last = tail.substr(tail.size() - lineLength);
    return tail[tail.size() - lineLength - 1] == '\n' && IsRule(last.substr(0, RULE_WIDTH)) &&
           last.substr(RULE_WIDTH) == lineEnd;
}

}  // namespace textfilecheck
