// Whether a file's bytes are a whole report of ours, the test that decides
// whether an existing file may be replaced without being told to. Pure: it
// looks only at the bytes it is given, so that every program that replaces
// reports (the command-line host, the Python package) judges a file alike.
#ifndef TEXTFILECHECK_REPORT_REPORT_RECOGNITION_H
#define TEXTFILECHECK_REPORT_REPORT_RECOGNITION_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "report/report_writer.h"

namespace textfilecheck {

// How many bytes of each end of a file IsWholeReport needs: enough for a
// summary's whole header row and a JSON Lines summary's whole first line.
constexpr std::size_t REPORT_RECOGNITION_BYTES = 4096;

// True when a file of fileSize bytes, whose first bytes are head and whose
// last bytes are tail (each min(fileSize, REPORT_RECOGNITION_BYTES) bytes or
// more), is a whole output of ours:
// - a text report: its first line and its last line are two different
//   lines, each exactly RULE_LINE_WIDTH equals signs, both ended by LF or
//   both by CR LF (as a report written in Windows text mode is);
// - a JSON report: one line that begins with the member naming our schema
//   and ends with "}" and LF;
// - a summary table: CSV whose first line is our header row, or JSON Lines
//   whose first line begins with the path's member and holds the error's,
//   ended by a line end of its kind.
// A file that only begins like one, such as one rule line alone or a report
// cut short, is not one.
bool IsWholeReport(std::string_view head, std::string_view tail, std::uint64_t fileSize);

}  // namespace textfilecheck

#endif
