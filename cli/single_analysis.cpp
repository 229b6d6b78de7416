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

// Where the library writes the report: a temporary file of this program's
// for a JSON report, else the report's target (the file, or a temporary one
// beside it or for standard output). False, said, when neither can be had.
bool PrepareReport(bool json, const NativeString& report, bool reportToOutput, std::unique_ptr<ReportTarget>& target,
                   std::unique_ptr<ScratchReport>& scratch) {
    if (json) {
        scratch.reset(new ScratchReport);
        return !scratch->Path().empty();
    }
    target.reset(new ReportTarget(report, reportToOutput));
    return target->Ready();
}

// The console lines must not mix with a report on standard output: they go
// to standard error then.
ConsoleTarget ConsoleFor(const CommandOptions& options, bool reportToOutput) {
    if (options.quiet) return ConsoleTarget::NOWHERE;
    return reportToOutput ? ConsoleTarget::STANDARD_ERROR : ConsoleTarget::UNCHANGED;
}

// Standard input read to its end without an error; said otherwise.
bool FinishStandardInput(StandardInput& standardInput, const NativeString& report, bool aside) {
    const int readError = standardInput.Finish();
    if (readError == 0) return true;
    PrintHostMessage("error reading standard input: " + ErrorText(readError) + "; " + Quoted(report) +
                     (aside ? " left as it was" : " is incomplete"));
    return false;
}

// The written report put where it belongs: as JSON made from the scratch
// report, in place of a temporary file, or copied to standard output.
bool DeliverReport(const ScratchReport* scratch, const NativeString& input, const NativeString& written,
                   const NativeString& report, bool reportToOutput, ReportTarget* target) {
    if (scratch != nullptr) {
        ReadReport read;
        return scratch->Read(read) &&
               WriteOutputFile(reportToOutput ? FromAscii("-") : report, JsonReport(read, ToDataPath(input)));
    }
    if (!target->Finish()) return false;
    if (!reportToOutput) return true;
    SetBinaryMode(STANDARD_OUTPUT);              // the report's bytes as the library wrote them
    return CopyReportToStandardOutput(written);  // FinishStandardOutput says why it fails
}

// The path to hand the library as the input: the input itself, or for "-"
// the path through which standard input is read. False, said, when that
// cannot be had.
bool InputToRead(const NativeString& input, std::unique_ptr<StandardInput>& standardInput, NativeString& path) {
    path = input;
    if (input != FromAscii("-")) return true;
    standardInput.reset(new StandardInput);
    path = standardInput->Path();
    if (!path.empty()) return true;
    PrintHostMessage("cannot read standard input: " + ErrorText(standardInput->Error()));
    return false;
}

// One library call with its console lines sent to console. For a report
// written aside (shownAs set), the library's lines name REPORT instead of
// the file it writes. Returns the library's result; consoleError gets the
// errno of a failed write of the console lines, or 0.
std::int32_t CallLibrary(Analysis analyse, ConsoleTarget console, const NativeString& inputPath,
                         const NativeString& written, const NativeString* shownAs, int& consoleError) {
    PathRenames renames;
    if (shownAs != nullptr) renames.Add(ToDisplay(written), ToDisplay(*shownAs));
    ConsoleRedirect redirect(console, shownAs != nullptr ? &renames : nullptr, nullptr);
    const std::int32_t result = analyse(ToLibraryPath(inputPath).c_str(), ToLibraryPath(written).c_str());
    consoleError = redirect.Finish();
    return result;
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
    if (!PrepareReport(json, report, reportToOutput, target, scratch)) return EXIT_FAILED;
    const NativeString written = json ? scratch->Path() : target->WrittenPath();

    std::unique_ptr<StandardInput> standardInput;
    NativeString inputPath;
    if (!InputToRead(input, standardInput, inputPath)) return EXIT_FAILED;

    SetLibraryThreads(options, 1);
    const bool aside = json || target->IsAside();
    int consoleError = 0;
    const std::int32_t result = CallLibrary(analyse, ConsoleFor(options, reportToOutput), inputPath, written,
                                            aside ? &report : nullptr, consoleError);
    if (result != TEXTFILECHECK_RESULT_SUCCESS) {
        PrintFailureReason(inputPath, reportToOutput || json ? NativeString() : report);
        return EXIT_FAILED;
    }
    if (standardInput && !FinishStandardInput(*standardInput, report, aside)) return EXIT_FAILED;
    if (!DeliverReport(scratch.get(), inputPath, written, report, reportToOutput, target.get())) return EXIT_FAILED;
    if (consoleError != 0) {
        PrintHostMessage("write error: " + ErrorText(consoleError));
        return EXIT_FAILED;
    }
    return EXIT_ANALYSED;
}

}  // namespace textfilecheck_cli
