// The JSON of a text report, for the JavaScript side of the WebAssembly
// build: the report the library wrote, read back by the table-driven reader
// and written by the JSON writer, as the host does for --format=json.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "report/report_json.h"
#include "report/report_reader.h"

// The JSON object of the report held in report[0, size), on one line with a
// newline, as a zero-terminated UTF-8 string that the caller frees with
// free(); null when the bytes are not a whole report of ours. Unless
// wordListing is null it is set to the listing whose title the word
// section has (its index among the table's listings), or -1 when the
// report lists no words: the JSON names both listings by one key.
extern "C" EMSCRIPTEN_KEEPALIVE char* TextFileCheckReportJson(const char* report, std::size_t size, int* wordListing) {
    const auto figures = std::make_unique<textfilecheck::ReportFigures>();
    textfilecheck::ReportPath path{};
    if (!textfilecheck::ReadReportText(report, size, *figures, path)) return nullptr;
    if (wordListing != nullptr) *wordListing = figures->wordListingShown ? static_cast<int>(figures->wordListing) : -1;
    std::string json;
    textfilecheck::AppendReportJson(json, *figures, path.data, path.size);
    json += '\n';
    char* text = static_cast<char*>(std::malloc(json.size() + 1));
    if (text != nullptr) std::memcpy(text, json.c_str(), json.size() + 1);
    return text;
}
