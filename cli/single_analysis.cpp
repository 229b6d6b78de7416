// textfilecheck INPUT REPORT: one call of the library, with "-" for standard
// input or output, --quiet, the refusals (a REPORT that is the input itself,
// an existing file that is not a report), and a report written aside and
// renamed over REPORT only when it is whole.
#include <cstdio>
#include <memory>

#include "command.h"
#include "console_redirect.h"
#include "host_messages.h"
#include "interrupt_cleanup.h"
#include "report_data.h"
#include "report_target.h"
#include "standard_input.h"
#include "stream_copy.h"
#include "textfilecheck/textfilecheck.h"

namespace textfilecheck_cli {

namespace {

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
    // Checked before anything is opened for writing: "w" would empty the
    // input, and a pipe or FIFO as both would wait on itself for ever.
    if (IsSameStream(input, report)) {
        PrintHostMessage(Quoted(report) + ": is the input file itself");
        return EXIT_FAILED;
    }
    // A REPORT that names standard output's own file (as /dev/stdout does)
    // is standard output too: the library would write it through a second
    // opening of that file, over the console lines.
    const bool reportToOutput = report == dash || IsStandardOutputFile(report);
    if (!reportToOutput && !options.force && RefuseToReplace(report)) return EXIT_FAILED;

    // The report goes to a temporary file first: for standard output, since
    // handing the library /dev/stdout would make it reopen, and truncate, a
    // file that standard output may be appending to; for a file, so that a
    // failed analysis leaves an earlier report as it was. A JSON report is
    // written by this program from the text report, which the library
    // writes into a temporary file of its own.
    const bool json = options.format == ReportFormat::JSON;
    std::unique_ptr<ReportTarget> target;
    std::unique_ptr<ScratchReport> scratch;
    if (json) {
        scratch.reset(new ScratchReport);
        if (scratch->Path().empty()) return EXIT_FAILED;
    } else {
        target.reset(new ReportTarget(report, reportToOutput));
        if (!target->Ready()) return EXIT_FAILED;
    }
    const NativeString written = json ? scratch->Path() : target->WrittenPath();

    std::unique_ptr<StandardInput> standardInput;
    NativeString inputPath = input;
    if (input == dash) {
        standardInput.reset(new StandardInput);
        inputPath = standardInput->Path();
        if (inputPath.empty()) {
            PrintHostMessage("cannot read standard input: " + ErrorText(standardInput->Error()));
            return EXIT_FAILED;
        }
    }

    // The console lines must not mix with a report on standard output: they
    // go to standard error then.
    ConsoleTarget console = ConsoleTarget::UNCHANGED;
    if (options.quiet) console = ConsoleTarget::NOWHERE;
    else if (reportToOutput) console = ConsoleTarget::STANDARD_ERROR;

    SetLibraryThreads(options, 1);
    PathRenames renames;
    const bool aside = json || target->IsAside();
    if (aside) renames.Add(ToDisplay(written), ToDisplay(report));
    std::int32_t result = TEXTFILECHECK_RESULT_FAILURE;
    int consoleError = 0;
    {
        ConsoleRedirect redirect(console, aside ? &renames : nullptr, nullptr);
        result = analyse(ToLibraryPath(inputPath).c_str(), ToLibraryPath(written).c_str());
        consoleError = redirect.Finish();
    }
    if (result != TEXTFILECHECK_RESULT_SUCCESS) {
        PrintFailureReason(inputPath, reportToOutput || json ? NativeString() : report);
        return EXIT_FAILED;
    }
    if (standardInput) {
        const int readError = standardInput->Finish();
        if (readError != 0) {
            PrintHostMessage("error reading standard input: " + ErrorText(readError) + "; " + Quoted(report) +
                             (aside ? " left as it was" : " is incomplete"));
            return EXIT_FAILED;
        }
    }
    if (json) {
        ReadReport read;
        if (!ReadBackReport(written, read) || !WriteOutputFile(reportToOutput ? dash : report, JsonReport(read)))
            return EXIT_FAILED;
    } else {
        if (!target->Finish()) return EXIT_FAILED;
        if (reportToOutput) {
            SetBinaryMode(STANDARD_OUTPUT);  // the report's bytes as the library wrote them
            if (!CopyReportToStandardOutput(written)) return EXIT_FAILED;  // FinishStandardOutput says why
        }
    }
    if (consoleError != 0) {
        PrintHostMessage("write error: " + ErrorText(consoleError));
        return EXIT_FAILED;
    }
    return EXIT_ANALYSED;
}

}  // namespace textfilecheck_cli
