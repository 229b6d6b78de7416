// The summary table of many analyses: one row per input with its path,
// every labelled figure and the reason when it failed, as CSV (RFC 4180:
// CR LF line ends, a field with a comma, a quote or a line end quoted) or
// as JSON Lines (one object a line, the same keys). The listings are left
// out: a table holds one value per cell.
#ifndef TEXTFILECHECK_REPORT_REPORT_SUMMARY_H
#define TEXTFILECHECK_REPORT_REPORT_SUMMARY_H

#include <cstddef>
#include <string>

#include "report/report_fields.h"
#include "report/report_figures.h"

namespace textfilecheck {

enum class SummaryFormat { Csv, JsonLines };

constexpr const char* CSV_LINE_END = "\r\n";
constexpr const char* JSON_LINES_EXTENSION = ".jsonl";

// JsonLines for a path that ends in ".jsonl", Csv for every other.
SummaryFormat SummaryFormatOf(const char* path, std::size_t size);

// The CSV header row, the keys in column order, with its line end. Inline
// for the recognition of an existing summary, built apart from this file.
inline void AppendSummaryCsvHeader(std::string& out) {
    out += PATH_KEY;
    out += ',';
    out += PATH_HEX_KEY;
    for (const FieldInfo& field : REPORT_FIELDS) {
        out += ',';
        out += field.key;
    }
    out += ',';
    out += SUMMARY_ERROR_KEY;
    out += CSV_LINE_END;
}

// What a summary begins with: the CSV header row; nothing for JSON Lines.
void AppendSummaryHeader(std::string& out, SummaryFormat format);

// One input's row. figures is null for an input that failed, whose error
// (the reason, without a line end) is then given; error is null for one
// that succeeded.
void AppendSummaryRow(std::string& out, SummaryFormat format, const ReportFigures* figures, const char* path,
                      std::size_t pathSize, const char* error);

}  // namespace textfilecheck

#endif
