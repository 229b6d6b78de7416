// textfilecheck._native: the analysis as the Python package calls it.
#include "bindings.h"

PYBIND11_MODULE(_native, module) {
    module.doc() = "The textfilecheck analysis, called without console lines, the report returned as bytes.";
    textfilecheck::python::BindAnalysis(module);
    textfilecheck::python::BindReportRecognition(module);
    textfilecheck::python::BindBatch(module);
    textfilecheck::python::BindReportData(module);
}
