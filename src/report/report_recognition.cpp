#include "report/report_recognition.h"

#include <string>

#include "report/report_fields.h"
#include "report/report_summary.h"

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

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

std::string JsonMemberStart(const char* key) {
    std::string member = "{\"";
    member += key;
    member += "\": ";
    return member;
}

// One line that begins {"$schema": "<our schema>", and ends with }.
bool IsWholeJsonReport(std::string_view head, std::string_view tail, std::uint64_t fileSize) {
    const std::string start = JsonMemberStart(SCHEMA_KEY) + "\"" + REPORT_SCHEMA_ID + "\", ";
    if (!StartsWith(head, start) || !EndsWith(tail, "}\n")) return false;
    const std::size_t newline = head.find('\n');
    return newline == std::string_view::npos || newline + 1 == fileSize;
}

bool IsWholeSummary(std::string_view head, std::string_view tail) {
    std::string header;
    AppendSummaryCsvHeader(header);
    if (StartsWith(head, header)) return EndsWith(tail, CSV_LINE_END);
    const std::string start = JsonMemberStart(PATH_KEY);
    const std::size_t newline = head.find('\n');
    if (!StartsWith(head, start) || newline == std::string_view::npos) return false;
    const std::string error = std::string(", \"") + SUMMARY_ERROR_KEY + "\": ";
    return head.substr(0, newline).find(error) != std::string_view::npos && head[newline - 1] == '}' &&
           EndsWith(tail, "}\n");
}

bool IsWholeTextReport(std::string_view head, std::string_view tail, std::uint64_t fileSize) {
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

}  // namespace

bool IsWholeReport(std::string_view head, std::string_view tail, std::uint64_t fileSize) {
    if (head.size() > fileSize || tail.size() > fileSize) return false;  // not the ends of this file
    return IsWholeTextReport(head, tail, fileSize) || IsWholeJsonReport(head, tail, fileSize) ||
           IsWholeSummary(head, tail);
}

}  // namespace textfilecheck
