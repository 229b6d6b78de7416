// The report file: header, fixed sections, listings and closing rule line.
#ifndef TEXTFILECHECK_REPORT_REPORT_WRITER_H
#define TEXTFILECHECK_REPORT_REPORT_WRITER_H

#include <cstdio>

#include "report/frequency_listings.h"
#include "text_statistics.h"

namespace textfilecheck {

constexpr int RULE_LINE_WIDTH = 70;

// Writes RULE_LINE_WIDTH equals signs and a newline.
void WriteRuleLine(std::FILE* output);

// Writes the whole report for a filled record, top to bottom; inputPath is
// shown as given. Print results are left to the caller to check (ferror).
// The word listing works in the caller's workspace.
void WriteReport(std::FILE* output, const char* inputPath, const TextStatistics& stats, ListingWorkspace& workspace);

}  // namespace textfilecheck

#endif
