// The host program's command line, the same on every platform: options,
// one analysis (INPUT REPORT) or many (-d DIR INPUT...), and the exit status.
#ifndef TEXTFILECHECK_CLI_COMMAND_H
#define TEXTFILECHECK_CLI_COMMAND_H

#include <cstdint>
#include <vector>

#include "host_platform.h"

namespace textfilecheck_cli {

constexpr int EXIT_ANALYSED = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

// Runs one analysis with the library's TextFileCheck and returns its result.
using Analysis = std::int32_t (*)(const char16_t* inputPath, const char16_t* outputPath);

// What the options asked for.
struct CommandOptions {
    bool quiet = false;
    bool force = false;
    bool toFolder = false;  // -d given
    NativeString folder;
    unsigned jobs = 0;  // 0: not given
};

// Carries out the command given by the program's arguments (without the
// program name, as the platform passes them) and returns the exit status.
int RunCommand(const std::vector<NativeString>& arguments, Analysis analyse);

// INPUT REPORT; either may be "-".
int RunSingleAnalysis(const NativeString& input, const NativeString& report, const CommandOptions& options,
                      Analysis analyse);

// -d DIR INPUT...: one report per input, up to options.jobs at once.
int RunBatchAnalysis(const std::vector<NativeString>& inputs, const CommandOptions& options, Analysis analyse);

}  // namespace textfilecheck_cli

#endif
