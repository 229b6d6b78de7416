// The JSON forms of a report's figures: the whole report as one object, and
// the pieces that the summary's JSON Lines share with it. Numbers are
// written with exactly the digits the text report shows (14.30 stays
// 14.30), a figure the text leaves out is null. Pure text work, free of any
// file or system call, so that it builds for any target.
#ifndef TEXTFILECHECK_REPORT_REPORT_JSON_H
#define TEXTFILECHECK_REPORT_REPORT_JSON_H

#include <cstddef>
#include <string>

#include "report/report_figures.h"

namespace textfilecheck {

// Appends the report as one JSON object on one line, without a newline:
// "$schema", the input's path (UTF-8 text and, when it is not valid UTF-8,
// its bytes in hex), every figure in table order, then the two listings as
// arrays of objects.
void AppendReportJson(std::string& out, const ReportFigures& figures, const char* path, std::size_t pathSize);

// Appends bytes as a JSON string: valid UTF-8 as it is, each other byte as
// U+FFFD; '"', '\\' and the control characters escaped as Python's json
// module escapes them (\n, \u001b).
void AppendJsonString(std::string& out, const char* bytes, std::size_t size);

// Appends a member's key and the ": " that follows it.
void AppendJsonKey(std::string& out, const char* key);

// Appends the bytes as UTF-8 text: valid UTF-8 as it is, each other byte as
// U+FFFD, the replacement character.
void AppendUtf8Text(std::string& out, const char* bytes, std::size_t size);

// Appends the members that name the input: its path as text and, when that
// is not valid UTF-8, its bytes in hex (otherwise null).
void AppendJsonPath(std::string& out, const char* path, std::size_t pathSize);

// Whether the bytes are well-formed UTF-8 (no overlong form, no surrogate,
// nothing beyond U+10FFFF).
bool IsValidUtf8(const char* bytes, std::size_t size);

// Appends the bytes in lower-case hexadecimal.
void AppendHex(std::string& out, const char* bytes, std::size_t size);

// Appends one figure as JSON: a number with its exact digits, a string for a
// Text field, null when it is left out.
void AppendJsonFigure(std::string& out, const ReportFigures& figures, int field);

}  // namespace textfilecheck

#endif
