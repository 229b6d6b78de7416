/*
 * Writes a summary of many inputs, one row for each call, as CSV or as JSON Lines. Both row
 * writers put out the path, its hex form, the figures in table order and the error, and they fill
 * the place of a missing value, so that rows keep the same columns or keys whether or not the
 * input could be measured.
 */
#include "report/report_summary.h"

#include <cstring>

#include "report/report_json.h"

namespace textfilecheck {

namespace {

// A cell of RFC 4180: quoted, with its quotes doubled, when it holds a
// comma, a quote or a line end; as it is otherwise.
void AppendCsvCell(std::string& out, const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        out += text;
        return;
    }
    out += '"';
    // The cell a"b becomes "a""b".
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendCsvRow(std::string& out, const ReportFigures* figures, const char* path, std::size_t pathSize,
                  const char* error) {
    std::string text;
    // Converted before quoting, so that the cell is valid UTF-8 whatever bytes the path holds.
    AppendUtf8Text(text, path, pathSize);
    AppendCsvCell(out, text);
    out += ',';
    // The comma is already written, so a valid path leaves this cell empty without shifting the
    // columns.
    if (!IsValidUtf8(path, pathSize)) AppendHex(out, path, pathSize);
    for (int i = 0; i < FIELD_COUNT; ++i) {
        out += ',';
        // Without figures the commas still go out, one for each field.
        if (figures != nullptr) AppendCsvCell(out, figures->values[i].text);
    }
    out += ',';
    if (error != nullptr) {
        // AppendUtf8Text appends, so the path must be cleared from the reused buffer first.
        text.clear();
        AppendUtf8Text(text, error, std::strlen(error));
        AppendCsvCell(out, text);
    }
    out += CSV_LINE_END;
}

void AppendJsonRow(std::string& out, const ReportFigures* figures, const char* path, std::size_t pathSize,
                   const char* error) {
    out += '{';
    AppendJsonPath(out, path, pathSize);
    for (int i = 0; i < FIELD_COUNT; ++i) {
        out += ", ";
        AppendJsonKey(out, REPORT_FIELDS[i].key);
        if (figures != nullptr) AppendJsonFigure(out, *figures, i);
        else out += "null";
    }
    out += ", ";
    AppendJsonKey(out, SUMMARY_ERROR_KEY);
    if (error != nullptr) AppendJsonString(out, error, std::strlen(error));
    else out += "null";
    out += "}\n";
}

}  // namespace

SummaryFormat SummaryFormatOf(const char* path, std::size_t size) {
    const std::size_t length = std::strlen(JSON_LINES_EXTENSION);
    // The size is compared first, as a path shorter than the extension would make the pointer
    // start before it. The match is case-sensitive, and whatever does not match is CSV.
    const bool jsonLines = size >= length && std::memcmp(path + size - length, JSON_LINES_EXTENSION, length) == 0;
    return jsonLines ? SummaryFormat::JsonLines : SummaryFormat::Csv;
}

void AppendSummaryHeader(std::string& out, SummaryFormat format) {
    // JSON Lines get no header, since each row carries its own keys.
    if (format == SummaryFormat::Csv) AppendSummaryCsvHeader(out);
}

void AppendSummaryRow(std::string& out, SummaryFormat format, const ReportFigures* figures, const char* path,
                      std::size_t pathSize, const char* error) {
    if (format == SummaryFormat::Csv) AppendCsvRow(out, figures, path, pathSize, error);
    else AppendJsonRow(out, figures, path, pathSize, error);
}

}  // namespace textfilecheck
