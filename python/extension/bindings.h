// The parts of the textfilecheck._native module, one function each that
// adds its functions and constants to the module. A new part is a source
// file of its own with one function declared here and called from
// module.cpp.
#ifndef TEXTFILECHECK_PYTHON_BINDINGS_H
#define TEXTFILECHECK_PYTHON_BINDINGS_H

#include <pybind11/pybind11.h>

#include <memory>
#include <string>

#include "report/report_reader.h"

namespace textfilecheck::python {

// analyze(), the result codes, the error lines and the console lines.
void BindAnalysis(pybind11::module_& module);

// is_whole_report(), the rule for replacing an existing file.
void BindReportRecognition(pybind11::module_& module);

// analyze_batch(), many analyses on threads of their own, a row of figures
// each; LEVELS, the reading levels its rows index.
void BindBatch(pybind11::module_& module);

// read_report() and report_json(): a report's figures from its text.
void BindReportData(pybind11::module_& module);

// The figures of a whole text report, null when text is not one; needs no
// interpreter, so it runs with the GIL released.
std::unique_ptr<ReportFigures> ReadFigures(const std::string& text, ReportPath& path);
// The figures as read_report() returns them: (path, values, characters,
// words).
pybind11::object FiguresObject(const ReportFigures& figures, const ReportPath& path);

}  // namespace textfilecheck::python

#endif
