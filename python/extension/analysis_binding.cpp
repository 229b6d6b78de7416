// analyze(input, report): one analysis in memory, with the GIL released
// while it runs, so that calls from several threads run side by side.
#include <cstring>
#include <optional>
#include <string>

#include <pybind11/stl.h>

#include "bindings.h"
#include "entry/call_lines.h"
#include "entry/memory_analysis.h"
#include "textfilecheck/textfilecheck.h"

namespace py = pybind11;

namespace textfilecheck::python {

namespace {

// A path given as its UTF-16 code units in the machine's byte order (the
// package makes them from the file-system bytes), zero-terminated.
std::u16string WidePath(const py::bytes& units) {
    const std::string bytes = units;
    if (bytes.size() % sizeof(char16_t) != 0) throw py::value_error("a UTF-16 path has an even number of bytes");
    std::u16string wide(bytes.size() / sizeof(char16_t), u'\0');
    std::memcpy(wide.data(), bytes.data(), bytes.size());
    return wide;
}

py::object ErrorName(CallError error) {
    if (error == CallError::NONE) return py::none();
    return py::str(FindErrorLine(error).name);
}

py::tuple Analyze(const py::bytes& input, const std::optional<py::bytes>& report) {
    const std::u16string inputPath = WidePath(input);
    const std::optional<std::u16string> reportPath =
        report ? std::optional<std::u16string>(WidePath(*report)) : std::nullopt;
    MemoryAnalysis outcome;
    std::unique_ptr<ReportFigures> figures;
    ReportPath path{};
    {
        // The report is read back here too, so that the interpreter is held
        // only to make the objects.
        const py::gil_scoped_release released;
        outcome = AnalyseInMemory(inputPath.c_str(), reportPath ? reportPath->c_str() : nullptr);
        if (outcome.error == CallError::NONE) figures = ReadFigures(outcome.report, path);
    }
    return py::make_tuple(outcome.result, ErrorName(outcome.error), outcome.systemError, py::bytes(outcome.errorLine),
                          py::bytes(outcome.report), figures ? FiguresObject(*figures, path) : py::object(py::none()));
}

}  // namespace

void BindAnalysis(py::module_& module) {
    module.def("analyze", &Analyze, py::arg("input"), py::arg("report") = py::none(),
               "analyze(input, report=None) -> (result, error, errno, error_line, report_text, figures)\n\n"
               "Analyses the file at input (UTF-16 code units in the machine's byte order) and returns the "
               "report's text. report, in the same form, is checked as the library checks the file it would "
               "create, but not written. error is None or the name of the error line in ERROR_LINES, errno "
               "its cause or 0, error_line the line as the library writes it, figures the report's figures as "
               "read_report() gives them (None on failure).");
    module.attr("RESULT_SUCCESS") = TEXTFILECHECK_RESULT_SUCCESS;
    module.attr("RESULT_FAILURE") = TEXTFILECHECK_RESULT_FAILURE;
    // The longest path the library takes, with its zero: bytes on Linux.
    module.attr("PATH_LIMIT") = TEXTFILECHECK_PATH_LIMIT;

    // name -> (printf format of the line, whether the path it shows is the report's)
    py::dict errorLines;
    for (const ErrorLine& line : ERROR_LINES) {
        errorLines[py::str(line.name)] = py::make_tuple(py::bytes(line.format), line.namesReport);
    }
    module.attr("ERROR_LINES") = errorLines;

    py::dict consoleLines;
    consoleLines["analyzing"] = py::bytes(ANALYZING_LINE);
    consoleLines["please_wait"] = py::bytes(PLEASE_WAIT_LINE);
    consoleLines["complete"] = py::bytes(COMPLETE_LINE);
    consoleLines["saved"] = py::bytes(SAVED_LINE);
    module.attr("CONSOLE_LINES") = consoleLines;
}

}  // namespace textfilecheck::python
