// The analysis as a call that prints nothing and keeps the report in
// memory: for the Python extension, which raises the error line or prints
// the console lines itself and writes the report file where its caller
// names one.
#ifndef TEXTFILECHECK_ENTRY_MEMORY_ANALYSIS_H
#define TEXTFILECHECK_ENTRY_MEMORY_ANALYSIS_H

#include <cstdint>
#include <string>

#include "entry/call_lines.h"

namespace textfilecheck {

struct MemoryAnalysis {
    std::int32_t result = TEXTFILECHECK_RESULT_FAILURE;  // or TEXTFILECHECK_RESULT_SUCCESS
    CallError error = CallError::NONE;                   // NONE when the report was made
    // The errno of the failure where the system or the path's check gave
    // one (ENOENT, EACCES, EISDIR, ENAMETOOLONG, EILSEQ, ENOMEM, ...), else 0.
    int systemError = 0;
    // The line TextFileCheck writes to standard error for this failure,
    // newline included; empty on success.
    std::string errorLine;
    // The whole report on success, with '\n' line ends on every platform.
    std::string report;
};

// What TextFileCheck does, from the same conversion, opening, scan and
// report writer, without a console line and without a report file. The
// paths are zero-terminated UTF-16 as TextFileCheck takes them; reportPath
// may be null. A report path is checked as TextFileCheck checks the file it
// creates (it fits, converts exactly and is not the input file itself) but
// not opened; a refusal is the create-report error, after the input opened.
//
// Allocates the call's block and, once the text is known, the two strings;
// throws std::bad_alloc only when a string cannot be had, with every file
// closed.
MemoryAnalysis AnalyseInMemory(const char16_t* inputPath, const char16_t* reportPath);

}  // namespace textfilecheck

#endif
