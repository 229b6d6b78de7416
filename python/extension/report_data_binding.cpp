// read_report(text) and report_json(text): a report's figures as the
// library formats them, read back by the reader built from the table of
// fields, and the JSON report the host writes for the same text.
#include <memory>
#include <string>

#include "bindings.h"
#include "report/report_json.h"
#include "report/report_reader.h"

namespace py = pybind11;

namespace textfilecheck::python {

namespace {

// A figure held as an empty text becomes None, while a printed zero such as "0" stays the string
// "0", so a caller can tell a missing figure from a zero.
py::object Text(const char* text) { return text[0] == '\0' ? py::none() : py::object(py::str(text)); }

// A count of zero or less gives None rather than an empty list; otherwise the tuples keep the
// order of the array.
py::object Characters(const ReportFigures& figures) {
    if (figures.characterCount <= 0) return py::none();
    py::list characters;
    for (int i = 0; i < figures.characterCount; ++i) {
        const CharacterFigure& entry = figures.characters[i];
        characters.append(py::make_tuple(entry.byte, py::str(entry.percent.text), entry.count));
    }
    return characters;
}

// The flag decides and not wordCount: a listing that is shown but holds no words gives an empty
// list, one left out gives None. Words leave as bytes because making a Python str would need valid
// UTF-8.
py::object Words(const ReportFigures& figures) {
    if (!figures.wordListingShown) return py::none();
    py::list words;
    for (int i = 0; i < figures.wordCount; ++i)
        words.append(py::make_tuple(py::bytes(figures.words[i].text), figures.words[i].count));
    return words;
}

// The copy in text lives until the tuple is built, so figures and path can be used throughout,
// whatever they refer to in it.
py::object ReadReport(const py::bytes& report) {
    const std::string text = report;
    ReportPath path{};
    const std::unique_ptr<ReportFigures> figures = ReadFigures(text, path);
    if (!figures) return py::none();
    return FiguresObject(*figures, path);
}

py::object ReportJson(const py::bytes& report) {
    const std::string text = report;
    ReportPath path{};
    const std::unique_ptr<ReportFigures> figures = ReadFigures(text, path);
    if (!figures) return py::none();
    std::string json;
    AppendReportJson(json, *figures, path.data, path.size);
    json += '\n';
    return py::bytes(json);
}

}  // namespace

// The reader fills figures in place, so on failure the record is dropped and no caller sees it
// half filled. Use path only when the result is not null.
std::unique_ptr<ReportFigures> ReadFigures(const std::string& text, ReportPath& path) {
    auto figures = std::make_unique<ReportFigures>();
    if (!ReadReportText(text.data(), text.size(), *figures, path)) figures.reset();
    return figures;
}

py::object FiguresObject(const ReportFigures& figures, const ReportPath& path) {
    py::tuple values(FIELD_COUNT);
    for (int i = 0; i < FIELD_COUNT; ++i) values[static_cast<std::size_t>(i)] = Text(figures.values[i].text);
    return py::make_tuple(py::bytes(path.data, path.size), values, Characters(figures), Words(figures));
}

void BindReportData(py::module_& module) {
    module.def("read_report", &ReadReport, py::arg("text"),
               "read_report(text) -> (path, values, characters, words) or None\n\n"
               "The figures of a whole text report, as the library prints them: path the bytes of its File "
               "line, values the text of each figure in the order of FIELD_KEYS (None where the report leaves "
               "it out), characters a list of (byte, percent text, count) and words of (word bytes, count), "
               "each None when its listing is left out. None when text is not a whole report.");
    module.def("report_json", &ReportJson, py::arg("text"),
               "report_json(text) -> bytes or None\n\n"
               "The JSON report that textfilecheck --format=json writes for the text report, with its newline.");
    // Built from REPORT_FIELDS with the same index and length as the values tuple of
    // FiguresObject, so FIELD_KEYS[i] names values[i].
    py::tuple keys(FIELD_COUNT);
    for (int i = 0; i < FIELD_COUNT; ++i) keys[static_cast<std::size_t>(i)] = py::str(REPORT_FIELDS[i].key);
    module.attr("FIELD_KEYS") = keys;
}

}  // namespace textfilecheck::python
