#include "command.h"

#include <cstdio>

#include "textfilecheck/textfilecheck.h"

namespace textfilecheck_cli {

namespace {

constexpr const char* USAGE = "Usage: textfilecheck INPUT REPORT\n";

}  // namespace

int RunCommand(const std::vector<std::u16string>& arguments, Analysis analyse) {
    if (arguments.size() == 1 && arguments[0] == u"--help") {
        std::printf("%s", USAGE);
        std::printf(
            "Analyses the text file INPUT and writes a statistics report to REPORT.\n"
            "Exit status: 0 when the report was written, 1 when the analysis failed,\n"
            "2 when the arguments are wrong.\n");
        return EXIT_ANALYSED;
    }
    if (arguments.size() == 1 && arguments[0] == u"--version") {
        std::printf("textfilecheck %s\n", TEXTFILECHECK_VERSION);
        return EXIT_ANALYSED;
    }
    if (arguments.size() != 2) {
        std::fprintf(stderr, "%s", USAGE);
        return EXIT_USAGE;
    }
    const std::int32_t result = analyse(arguments[0].c_str(), arguments[1].c_str());
    return result == TEXTFILECHECK_RESULT_SUCCESS ? EXIT_ANALYSED : EXIT_FAILED;
}

}  // namespace textfilecheck_cli
