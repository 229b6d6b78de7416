// Writes the scanner's differential inputs (support/differential_inputs.h)
// into a folder, one file each, for comparing other builds' reports with
// the native ones on the same bytes.
//
//   textfilecheck_differential_inputs DIR
#include <cstdio>
#include <string>

#include "support/differential_inputs.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: textfilecheck_differential_inputs DIR\n", stderr);
        return 2;
    }
    for (const auto& input : textfilecheck::testing::DifferentialInputs()) {
        const std::string path = std::string(argv[1]) + "/" + input.name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        const bool written =
            file != nullptr && std::fwrite(input.bytes.data(), 1, input.bytes.size(), file) == input.bytes.size();
        if (file == nullptr || std::fclose(file) != 0 || !written) {
            std::fprintf(stderr, "textfilecheck_differential_inputs: cannot write '%s'\n", path.c_str());
            return 1;
        }
        std::puts(path.c_str());
    }
    return 0;
}
