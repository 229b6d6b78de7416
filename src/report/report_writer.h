// The report file: header, fixed sections, listings and closing rule line.
#ifndef TEXTFILECHECK_REPORT_REPORT_WRITER_H
#define TEXTFILECHECK_REPORT_REPORT_WRITER_H

#include <cstdio>

#include "report/frequency_listings.h"
#include "report/report_figures.h"
#include "report/report_lines.h"
#include "text_statistics.h"

namespace textfilecheck {

// Writes RULE_LINE_WIDTH equals signs and a newline.
void WriteRuleLine(std::FILE* output);

// Writes the whole text report of figures, top to bottom; inputPath is shown
// as given. Print results are left to the caller to check (ferror).
void WriteReportText(std::FILE* output, const char* inputPath, const ReportFigures& figures);

// Writes the whole report for a filled record: its figures, computed in the
// caller's workspace, through WriteReportText.
void WriteReport(std::FILE* output, const char* inputPath, const TextStatistics& stats, ListingWorkspace& workspace);

}  // namespace textfilecheck

#endif
