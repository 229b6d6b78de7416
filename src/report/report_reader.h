// A text report read back into its figures, by the same table that writes
// it: the programs that only load the library (the host, the Python
// extension) turn the report the library wrote into JSON or a summary row.
#ifndef TEXTFILECHECK_REPORT_REPORT_READER_H
#define TEXTFILECHECK_REPORT_REPORT_READER_H

#include <cstddef>

#include "report/report_figures.h"

namespace textfilecheck {

// The input's path as the report's header shows it: bytes inside the text
// that was read, not zero-terminated.
struct ReportPath {
    const char* data;
    std::size_t size;
};

// Reads a whole report exactly as WriteReportText writes it, every byte,
// into figures and path (which points into data). Returns false, leaving
// figures in no defined state, when anything differs: a line, a label, its
// padding, a figure's digits, a listing's ranks or length, the closing rule
// line, or text after it.
bool ReadReportText(const char* data, std::size_t size, ReportFigures& figures, ReportPath& path);

}  // namespace textfilecheck

#endif
