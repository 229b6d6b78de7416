// What must hold for every input once a scan has ended and its report has
// been written, whatever the bytes were. Shared by the scanner and bad-bytes
// tests and the fuzz target, which aborts on the first input that breaks any
// of it.
#ifndef TEXTFILECHECK_TESTS_FINISHED_SCAN_CHECKS_H
#define TEXTFILECHECK_TESTS_FINISHED_SCAN_CHECKS_H

#include <cstddef>
#include <string>
#include <vector>

#include "text_statistics.h"

namespace textfilecheck::testing {

// The identities and bounds of a finished record scanned from inputSize
// bytes: character sums, word table, ranking and derived figures. Each
// violated rule is returned as one line naming it and the values seen.
std::vector<std::string> FinishedRecordViolations(const TextStatistics& stats, std::size_t inputSize);

// The fixed frame of a report written for stats: the rule lines, the sums
// the report prints, the figures it copies from the record, and no
// percentage above 100.
std::vector<std::string> ReportFrameViolations(const std::string& report, const TextStatistics& stats);

}  // namespace textfilecheck::testing

#endif
