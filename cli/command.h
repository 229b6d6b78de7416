// The host program's command line, the same on every platform: options,
// one analysis (INPUT REPORT) or many (-d DIR INPUT...), and the exit status.
#ifndef TEXTFILECHECK_CLI_COMMAND_H
#define TEXTFILECHECK_CLI_COMMAND_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host_platform.h"
#include "report_data.h"

namespace textfilecheck_cli {

constexpr int EXIT_ANALYSED = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

// The most analyses -j runs at once.
constexpr unsigned MAX_JOBS = 1024;

// Runs one analysis with the library's TextFileCheck and returns its result.
using Analysis = std::int32_t (*)(const char16_t* inputPath, const char16_t* outputPath);

// What the options asked for.
struct CommandOptions {
    bool quiet = false;
    bool force = false;
    bool toFolder = false;  // -d given
    NativeString folder;
    unsigned jobs = 0;       // the number given, or the online processors
    bool jobsGiven = false;  // -j given
    ReportFormat format = ReportFormat::TEXT;
    bool summaryGiven = false;  // --summary given
    NativeString summary;       // its FILE, "-" for standard output
};

// Tells the library how many threads each of its calls may use while
// analysesAtOnce calls run side by side (TEXTFILECHECK_THREADS, which it
// reads at every call). With -j N the N threads are shared among them, at
// least one each, whatever the environment says. Without -j the user's own
// setting of the variable stands; unset, one analysis at a time may use
// every processor and several at once one thread each.
void SetLibraryThreads(const CommandOptions& options, std::size_t analysesAtOnce);

// Carries out the command given by the program's arguments (without the
// program name, as the platform passes them) and returns the exit status.
int RunCommand(const std::vector<NativeString>& arguments, Analysis analyse);

// INPUT REPORT; either may be "-".
int RunSingleAnalysis(const NativeString& input, const NativeString& report, const CommandOptions& options,
                      Analysis analyse);

// -d DIR INPUT...: one report per input, up to options.jobs at once; with
// --summary also (or, without -d, only) the table of every input.
int RunBatchAnalysis(const std::vector<NativeString>& inputs, const CommandOptions& options, Analysis analyse);

}  // namespace textfilecheck_cli

#endif
