// The host program's command line, the same on every platform: usage,
// --help, --version, and one analysis whose result becomes the exit status.
#ifndef TEXTFILECHECK_CLI_COMMAND_H
#define TEXTFILECHECK_CLI_COMMAND_H

#include <cstdint>
#include <string>
#include <vector>

namespace textfilecheck_cli {

constexpr int EXIT_ANALYSED = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

// Runs one analysis with the library's TextFileCheck and returns its result.
using Analysis = std::int32_t (*)(const char16_t* inputPath, const char16_t* outputPath);

// Carries out the command given by the program's arguments (without the
// program name, already as UTF-16) and returns the exit status. analyse is
// called only for INPUT REPORT.
int RunCommand(const std::vector<std::u16string>& arguments, Analysis analyse);

}  // namespace textfilecheck_cli

#endif
