// C++17 user of the textfilecheck CMake package.
// Usage: cmake_client INPUT REPORT EXPECTED
// Analyses INPUT into REPORT and compares it with EXPECTED; checks the failure
// result for a missing input and that the package's version is the header's.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include <textfilecheck/textfilecheck.h>

namespace {

int failures = 0;

void Check(bool condition, const char* what) {
    if (!condition) {
        std::cerr << "cmake client: FAILED: " << what << '\n';
        ++failures;
    }
}

std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

bool ReadAll(const std::string& name, std::string& content) {
    std::ifstream file(name, std::ios::binary);
    if (!file) return false;
    content.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: cmake_client INPUT REPORT EXPECTED\n";
        return 2;
    }
    const std::string reportName = argv[2];
    std::remove(reportName.c_str());

    const std::int32_t result = TextFileCheck(Widen(argv[1]).c_str(), Widen(reportName).c_str());
    std::fflush(stdout);
    Check(result == TEXTFILECHECK_RESULT_SUCCESS, "analysis returns 999");
    std::string actual, expected;
    Check(ReadAll(reportName, actual), "report written");
    Check(ReadAll(argv[3], expected), "expected report readable");
    Check(!expected.empty() && actual == expected, "report equals the expected one");

    Check(TextFileCheck(u"cmake-client-missing.txt", u"cmake-client-never.txt") == TEXTFILECHECK_RESULT_FAILURE,
          "missing input returns 1");
    Check(!std::ifstream("cmake-client-never.txt"), "missing input creates no report");

    Check(std::string(PACKAGE_VERSION) == TEXTFILECHECK_VERSION, "package version equals header version");
    if (failures != 0) return 1;
    std::cout << "version " << TEXTFILECHECK_VERSION << '\n';
    return 0;
}
