// is_whole_report(head, tail, size): the rule by which an existing file may
// be replaced without force, the same function the command-line host uses.
#include <cstdint>
#include <string>

#include "bindings.h"
#include "report/report_recognition.h"

namespace py = pybind11;

namespace textfilecheck::python {

void BindReportRecognition(py::module_& module) {
    module.def(
        "is_whole_report",
        [](const py::bytes& head, const py::bytes& tail, std::uint64_t size) {
            const std::string headBytes = head;
            const std::string tailBytes = tail;
            return IsWholeReport(headBytes, tailBytes, size);
        },
        py::arg("head"), py::arg("tail"), py::arg("size"),
        "is_whole_report(head, tail, size) -> bool\n\n"
        "Whether a file of size bytes that begins with head and ends with tail (each "
        "REPORT_RECOGNITION_BYTES long, or the whole file when it is shorter) is a whole report: its first "
        "and last lines each a rule line, both ended by LF or both by CR LF.");
    module.attr("REPORT_RECOGNITION_BYTES") = REPORT_RECOGNITION_BYTES;
}

}  // namespace textfilecheck::python
