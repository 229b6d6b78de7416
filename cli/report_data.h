// The report as data for the host: --format=json writes each report as one
// JSON object, --summary=FILE one table of all inputs. The host only loads
// the library, which writes text reports; so the text report of each input
// is written to a temporary file of the host's, read back by the reader
// built from the table of fields, and turned into JSON or a row.
#ifndef TEXTFILECHECK_CLI_REPORT_DATA_H
#define TEXTFILECHECK_CLI_REPORT_DATA_H

#include <memory>
#include <string>

#include "host_platform.h"
#include "interrupt_cleanup.h"
#include "report/report_reader.h"
#include "report/report_summary.h"

namespace textfilecheck_cli {

enum class ReportFormat { TEXT, JSON };

// The file name ending of a report in -d DIR: NAME.report or NAME.json.
NativeString ReportSuffix(ReportFormat format);

// A text report read back: its figures, and its text, which the path
// points into.
struct ReadReport {
    std::string text;
    std::unique_ptr<textfilecheck::ReportFigures> figures = std::make_unique<textfilecheck::ReportFigures>();
    textfilecheck::ReportPath path{};
};

// Reads the text report the library wrote at path. Prints the reason and
// returns false when it cannot be read or is not a whole report.
bool ReadBackReport(const NativeString& path, ReadReport& report);

// The JSON report, one line with its newline, naming the input by
// inputPath (ToDataPath of the path the library was given, which the
// report's File: line shows in the console's form).
std::string JsonReport(const ReadReport& report, const std::string& inputPath);

// Writes bytes into a new file at path, replacing it only when all is
// written (through a file written aside, as reports are), or to standard
// output for "-". Prints the reason and returns false on failure.
bool WriteOutputFile(const NativeString& path, const std::string& bytes);

// Writes bytes into path, which was no file when the run began, only if it
// still is none (WriteNewFile in host_platform.h): no one sees part of it,
// and nothing of it is left when the write fails. Returns 0 when written;
// EEXIST, said nothing, when a file of that name has come since, which the
// caller then looks at as at any existing report; else prints the reason
// and returns the errno.
int WriteNewReportFile(const NativeString& path, const std::string& bytes);

// The text report for the library to write when the host only reads it
// back, one per thread, rewritten by every call that uses it: a file in
// memory where there is one (host_platform.h), else a temporary file in the
// folder for temporary files.
class ScratchReport {
public:
    // Prints the reason when none can be made; Path() is then empty.
    ScratchReport();
    ~ScratchReport();
    ScratchReport(const ScratchReport&) = delete;
    ScratchReport& operator=(const ScratchReport&) = delete;

    const NativeString& Path() const { return memory_ >= 0 ? memoryPath_ : file_.Path(); }
    // Reads back what the library last wrote, as ReadBackReport does.
    bool Read(ReadReport& report) const;

private:
    int memory_ = -1;
    NativeString memoryPath_;
    TemporaryFile file_;
};

}  // namespace textfilecheck_cli

#endif
