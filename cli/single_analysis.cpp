// textfilecheck INPUT REPORT: one call of the library, with "-" for standard
// input or output, --quiet, and the refusal to replace a file that is not a
// report.
#include <cstdio>

#include "command.h"
#include "console_redirect.h"
#include "host_messages.h"
#include "stream_copy.h"
#include "textfilecheck/textfilecheck.h"

namespace textfilecheck_cli {

namespace {

// Removes a temporary file of the host's when the run ends, however it ends.
class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile() {
        if (!path_.empty()) RemoveFile(path_);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    void Own(const NativeString& path) { path_ = path; }

private:
    NativeString path_;
};

// Copies the finished report to standard output and flushes it.
bool CopyReportToStandardOutput(const NativeString& path) {
    std::FILE* report = OpenFile(path, "rb");
    if (report == nullptr) return false;
    const bool copied = CopyStream(report, stdout);
    std::fclose(report);
    return copied && std::fflush(stdout) == 0;
}

}  // namespace

int RunSingleAnalysis(const NativeString& input, const NativeString& report, const CommandOptions& options,
                      Analysis analyse) {
    const NativeString dash = FromAscii("-");
    // A REPORT that names standard output's own file (as /dev/stdout does)
    // is standard output too: the library would write it through a second
    // opening of that file, over the console lines.
    const bool reportToOutput = report == dash || IsStandardOutputFile(report);

    // The report goes to a temporary file first and is copied to standard
    // output afterwards: handing the library /dev/stdout would make it
    // reopen, and truncate, a file that standard output may be appending to.
    TemporaryFile temporaryReport;
    NativeString reportPath = report;
    if (reportToOutput) {
        reportPath = MakeTemporaryFile();
        if (reportPath.empty()) {
            PrintHostMessage("cannot create a temporary file for the report");
            return EXIT_FAILED;
        }
        temporaryReport.Own(reportPath);
    } else if (!options.force && RefuseToReplace(report)) {
        return EXIT_FAILED;
    }

    TemporaryFile temporaryInput;
    NativeString inputPath = input;
    if (input == dash) {
        bool isTemporary = false;
        inputPath = StandardInputPath(isTemporary);
        if (inputPath.empty()) {
            PrintHostMessage("cannot keep standard input in a temporary file");
            return EXIT_FAILED;
        }
        if (isTemporary) temporaryInput.Own(inputPath);
    }

    // The console lines must not mix with a report on standard output: they
    // go to standard error then.
    ConsoleTarget console = ConsoleTarget::UNCHANGED;
    if (options.quiet) console = ConsoleTarget::NOWHERE;
    else if (reportToOutput) console = ConsoleTarget::STANDARD_ERROR;

    // One file: the library may use every processor on it.
    SetEnvironmentDefault(LIBRARY_THREADS_VARIABLE, "auto");
    std::int32_t result = TEXTFILECHECK_RESULT_FAILURE;
    {
        const ConsoleRedirect redirect(console);
        result = analyse(ToLibraryPath(inputPath).c_str(), ToLibraryPath(reportPath).c_str());
    }
    if (result != TEXTFILECHECK_RESULT_SUCCESS) {
        PrintFailureReason(inputPath, reportPath);
        return EXIT_FAILED;
    }
    if (reportToOutput) {
        SetBinaryMode(STANDARD_OUTPUT);  // the report's bytes as the library wrote them
        if (!CopyReportToStandardOutput(reportPath)) return EXIT_FAILED;  // FinishStandardOutput says why
    }
    return EXIT_ANALYSED;
}

}  // namespace textfilecheck_cli
