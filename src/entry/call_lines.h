// The lines a call writes: the progress lines of the console and the error
// lines of the public header, each with what it names. The exported function
// prints them; the in-memory analysis hands them to its caller (the Python
// extension) to print or raise.
#ifndef TEXTFILECHECK_ENTRY_CALL_LINES_H
#define TEXTFILECHECK_ENTRY_CALL_LINES_H

#include <cstddef>

#include "textfilecheck/textfilecheck.h"

namespace textfilecheck {

// On standard output, after both files are open: the input's path, then a
// line of its own.
constexpr const char* ANALYZING_LINE = "Analyzing file: %s\n";
constexpr const char* PLEASE_WAIT_LINE = "Please wait...\n\n";
// On standard output, once the report is closed: a line of its own, then the
// report's path.
constexpr const char* COMPLETE_LINE = "Analysis complete!\n";
constexpr const char* SAVED_LINE = "Report saved to: %s\n";

// Why a call failed; NONE for a call that wrote its report.
enum class CallError { NONE, OPEN_INPUT, CREATE_REPORT, READ_INPUT, WRITE_REPORT, NO_MEMORY };

// An error line of the public header, the name it goes by outside C++ and
// whether the path it shows is the report's (otherwise the input's).
struct ErrorLine {
    CallError error;
    const char* name;
    const char* format;
    bool namesReport;
};

constexpr ErrorLine ERROR_LINES[] = {
    {CallError::OPEN_INPUT, "open_input", TEXTFILECHECK_ERROR_OPEN_INPUT, false},
    {CallError::CREATE_REPORT, "create_report", TEXTFILECHECK_ERROR_CREATE_REPORT, true},
    {CallError::READ_INPUT, "read_input", TEXTFILECHECK_ERROR_READ_INPUT, false},
    {CallError::WRITE_REPORT, "write_report", TEXTFILECHECK_ERROR_WRITE_REPORT, true},
    {CallError::NO_MEMORY, "no_memory", TEXTFILECHECK_ERROR_NO_MEMORY, false},
};

// The entry of ERROR_LINES for error, which is not NONE.
constexpr const ErrorLine& FindErrorLine(CallError error) { return ERROR_LINES[static_cast<std::size_t>(error) - 1]; }

static_assert(FindErrorLine(CallError::OPEN_INPUT).error == CallError::OPEN_INPUT &&
                  FindErrorLine(CallError::CREATE_REPORT).error == CallError::CREATE_REPORT &&
                  FindErrorLine(CallError::READ_INPUT).error == CallError::READ_INPUT &&
                  FindErrorLine(CallError::WRITE_REPORT).error == CallError::WRITE_REPORT &&
                  FindErrorLine(CallError::NO_MEMORY).error == CallError::NO_MEMORY,
              "ERROR_LINES is in the order of CallError");

}  // namespace textfilecheck

#endif
