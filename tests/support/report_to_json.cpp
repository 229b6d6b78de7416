// report_to_json REPORT: the JSON of a text report, as the table-driven
// reader reads it, on standard output; exit status 1 when the file is not a
// report. Lets the suite check the reader and the JSON writer on whole
// reports that the library wrote.
#include <cstdio>
#include <memory>
#include <string>

#include "report/report_json.h"
#include "report/report_reader.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: report_to_json REPORT\n", stderr);
        return 2;
    }
    std::FILE* input = std::fopen(argv[1], "rb");
    if (input == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::string text;
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, input)) > 0;) text.append(buffer, got);
    std::fclose(input);

    const auto figures = std::make_unique<textfilecheck::ReportFigures>();
    textfilecheck::ReportPath path{};
    if (!textfilecheck::ReadReportText(text.data(), text.size(), *figures, path)) {
        std::fprintf(stderr, "%s: not a report\n", argv[1]);
        return 1;
    }
    std::string json;
    textfilecheck::AppendReportJson(json, *figures, path.data, path.size);
    json += '\n';
    std::fwrite(json.data(), 1, json.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
