/*
 * Turns the program's arguments into one run and its exit status. RunCommand parses them against
 * OPTIONS, lets ReadOptions fill a CommandOptions, and then picks the batch or the single analysis
 * from the options and the number of operands. A wrong value or operand ends in UsageError before
 * an analysis starts, while the status of a run, and of the help and version texts, passes through
 * FinishStandardOutput. SetLibraryThreads stands apart from that path: it turns the thread count
 * of -j into the environment variable the library reads.
 */
#include "command.h"

#include <cstdio>
#include <string>
#include <thread>

#include "host_messages.h"
#include "interrupt_cleanup.h"
#include "option_parser.h"
#include "textfilecheck/textfilecheck.h"

namespace textfilecheck_cli {

namespace {

// Each value ties a row of OPTIONS to the code that acts on it: RunCommand handles help and
// version itself, and ReadOptions has a case for the others.
enum OptionId {
    OPTION_HELP,
    OPTION_VERSION,
    OPTION_QUIET,
    OPTION_FORCE,
    OPTION_FOLDER,
    OPTION_JOBS,
    OPTION_FORMAT,
    OPTION_SUMMARY,
};

// clang-format off
const std::vector<OptionDefinition> OPTIONS = {
    {OPTION_HELP,    'h', "help",       false},
    {OPTION_VERSION, 'V', "version",    false},
    {OPTION_QUIET,   'q', "quiet",      false},
    {OPTION_FORCE,   'f', "force",      false},
    {OPTION_FOLDER,  'd', "output-dir", true},
    {OPTION_JOBS,    'j', "jobs",       true},
    {OPTION_FORMAT,  0,   "format",     true},
    {OPTION_SUMMARY, 0,   "summary",    true},
};
// clang-format on

constexpr const char* HELP_TEXT =
    "Usage: textfilecheck [OPTION]... INPUT REPORT\n"
    "  or:  textfilecheck [OPTION]... -d DIR INPUT...\n"
    "  or:  textfilecheck [OPTION]... --summary=FILE INPUT...\n"
    "Write a statistics report of the text file INPUT into the file REPORT, or,\n"
    "with -d, one report per INPUT into DIR, named after INPUT with .report added.\n"
    "An INPUT of - reads standard input; a REPORT of - writes the report alone to\n"
    "standard output, and the progress lines to standard error.\n"
    "\n"
    "  -d, --output-dir=DIR  write one report per INPUT into DIR (made if missing)\n"
    "  -j, --jobs=N          use at most N threads (1 to 1024): with -d, run up to\n"
    "                          N analyses at once, and one file's scan shares them\n"
    "                          (default: the number of online processors)\n"
    "      --format=FORMAT   write each report as text (the default) or as json:\n"
    "                          one JSON object of every figure, NAME.json with -d\n"
    "      --summary=FILE    write one table of every INPUT's figures into FILE:\n"
    "                          CSV, or JSON Lines when FILE ends in .jsonl; - for\n"
    "                          standard output; without -d only the table\n"
    "  -f, --force           replace a REPORT that exists and is not a report\n"
    "  -q, --quiet           write no progress lines to standard output\n"
    "  -h, --help            display this help and exit\n"
    "  -V, --version         output version information and exit\n"
    "  --                    end of the options: what follows are file names\n"
    "\n"
    "An existing REPORT that is not empty and not a whole report, or that cannot\n"
    "be read, is not replaced without --force. A report file is written aside\n"
    "and put in place only when the analysis has succeeded.\n"
    "\n"
    "Exit status:\n"
    "  0  every report was written\n"
    "  1  an analysis failed or a file was refused (the reason is on standard error)\n"
    "  2  wrong options or operands\n"
    "\n"
    "Full documentation, with the limits of the counting: man 1 textfilecheck\n";

constexpr const char* LICENCE_LINE = "Copyright (c) 2026 The textfilecheck developers. MIT License.\n";

// A positive decimal number of at most MAX_JOBS, or 0.
unsigned ParseJobs(const NativeString& text) {
    // Nine digits make at most 999999999, which a 32-bit unsigned holds, so the loop below cannot
    // wrap round to a small number that looks valid. Leading zeros count towards the nine.
    if (text.empty() || text.size() > 9) return 0;
    unsigned value = 0;
    for (const NativeChar c : text) {
        if (c < static_cast<NativeChar>('0') || c > static_cast<NativeChar>('9')) return 0;
        value = value * 10 + static_cast<unsigned>(c - static_cast<NativeChar>('0'));
    }
    // Zero stands for every refusal, so 0 itself is refused in the same way as 1025 or 4x.
    return value <= MAX_JOBS ? value : 0;
}

unsigned OnlineProcessors() {
    // The standard lets this return 0 when the number is not known, and a run needs at least one
    // job.
    const unsigned count = std::thread::hardware_concurrency();
    return count == 0 ? 1 : count;
}

// The options' values into options; the usage error of a value that is
// not one, empty when every value is.
std::string ReadOptions(const ParsedArguments<NativeChar>& parsed, CommandOptions& options) {
    // Options are applied in the order given, so the last of a repeated one wins: -j 2 -j 8 leaves
    // 8. The first bad value ends the reading.
    for (const ParsedOption<NativeChar>& option : parsed.options) {
        switch (option.id) {
        case OPTION_QUIET: options.quiet = true; break;
        case OPTION_FORCE: options.force = true; break;
        case OPTION_FOLDER:
            options.toFolder = true;
            options.folder = option.argument;
            break;
        case OPTION_FORMAT:
            if (option.argument == FromAscii("text")) options.format = ReportFormat::TEXT;
            else if (option.argument == FromAscii("json")) options.format = ReportFormat::JSON;
            else return "invalid format: " + Quoted(option.argument) + " (text or json)";
            break;
        case OPTION_SUMMARY:
            if (option.argument.empty()) return "the summary file name must not be empty";
            options.summaryGiven = true;
            options.summary = option.argument;
            break;
        case OPTION_JOBS:
            options.jobs = ParseJobs(option.argument);
            options.jobsGiven = true;
            if (options.jobs == 0) return "invalid number of jobs: " + Quoted(option.argument) + " (1 to 1024)";
            break;
        default: break;
        }
    }
    return std::string();
}

}  // namespace

void SetLibraryThreads(const CommandOptions& options, std::size_t analysesAtOnce) {
    if (options.jobsGiven) {
        // The division rounds down: -j 8 with 3 analyses gives 2 threads each, and -j 2 with 5
        // gives 0, raised to 1 below. A count of 0 is tested first to avoid dividing by it.
        const std::size_t each = analysesAtOnce == 0 ? options.jobs : options.jobs / analysesAtOnce;
        SetEnvironment(LIBRARY_THREADS_VARIABLE, std::to_string(each == 0 ? 1 : each).c_str());
        return;
    }
    SetEnvironmentDefault(LIBRARY_THREADS_VARIABLE, analysesAtOnce > 1 ? "1" : "auto");
}

int RunCommand(const std::vector<NativeString>& arguments, Analysis analyse) {
    // This comes before any report is opened: POSIX hands out the lowest free descriptor, so a
    // file opened while descriptor 1 is closed would receive the console output.
    ReopenClosedStandardDescriptors();
    InstallInterruptCleanup();
    const ParsedArguments<NativeChar> parsed = ParseArguments(OPTIONS, arguments);

    // As with getopt's callers, --help or --version acts as soon as it is
    // read, before whatever follows it.
    for (const ParsedOption<NativeChar>& option : parsed.options) {
        if (option.id == OPTION_HELP) {
            std::fputs(HELP_TEXT, stdout);
            return FinishStandardOutput(EXIT_ANALYSED);
        }
        if (option.id == OPTION_VERSION) {
            std::printf("textfilecheck %s\n%s", TEXTFILECHECK_VERSION, LICENCE_LINE);
            return FinishStandardOutput(EXIT_ANALYSED);
        }
    }
    // Looked at only after the loop, so that a help or version option read before the faulty one
    // still acts.
    if (parsed.error != ParseError::NONE) return UsageError(DescribeParseError(parsed, ToDisplay));

    CommandOptions options;
    const std::string optionsError = ReadOptions(parsed, options);
    if (!optionsError.empty()) return UsageError(optionsError);
    // Only a missing -j leaves 0 here, since ReadOptions refuses it as a value. jobsGiven stays
    // false, so SetLibraryThreads still respects the user's environment.
    if (options.jobs == 0) options.jobs = OnlineProcessors();

    const std::vector<NativeString>& operands = parsed.operands;
    if (options.toFolder) {
        if (options.folder.empty()) return UsageError("the output directory must not be empty");
        if (operands.empty()) return UsageError("missing INPUT operand");
        return FinishStandardOutput(RunBatchAnalysis(operands, options, analyse));
    }
    // Without -d every operand is an INPUT here too: --summary=t.csv a b analyses both a and b and
    // takes neither as a REPORT.
    if (options.summaryGiven) {
        if (operands.empty()) return UsageError("missing INPUT operand");
        return FinishStandardOutput(RunBatchAnalysis(operands, options, analyse));
    }
    if (operands.empty()) return UsageError("missing operand");
    if (operands.size() == 1) return UsageError("missing REPORT operand after " + Quoted(operands[0]));
    if (operands.size() > 2) return UsageError("extra operand " + Quoted(operands[2]));
    // FinishStandardOutput closes stdout, so it has to come after the analysis, whose status it
    // keeps unless the output failed.
    return FinishStandardOutput(RunSingleAnalysis(operands[0], operands[1], options, analyse));
}

}  // namespace textfilecheck_cli
