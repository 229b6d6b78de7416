// textfilecheck on Linux: the command-line host of the library, linked
// against the shared library. The arguments are the bytes of the command
// line, passed on as they are.
#include <string>
#include <vector>

#include "command.h"
#include "textfilecheck/textfilecheck.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return textfilecheck_cli::RunCommand(arguments, TextFileCheck);
}
