// Paths no user would type: file names with every kind of character the
// platform's file system holds, opened, shown and reported byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/scan_helpers.h"
#include "textfilecheck/textfilecheck.h"

namespace textfilecheck {
namespace {

using testing::ReportFor;
using testing::ScratchFolder;
using testing::WriteFile;

// A file name as the host passes it (UTF-16, bytes that are not UTF-8 as
// U+DC80 + byte) and as the file system knows it.
struct OddName {
    const char* name;
    std::u16string wide;
    std::string narrow;
};

void PrintTo(const OddName& row, std::ostream* os) { *os << row.name; }

// ASCII name: the same characters in both forms.
OddName Ascii(const char* name, const std::string& text) {
    return {name, std::u16string(text.begin(), text.end()), text};
}

std::string AsciiRange(int first, int last) {
    std::string text;
    for (int value = first; value <= last; ++value)
        if (value != '/') text.push_back(static_cast<char>(value));
    return text;
}

#ifdef _WIN32
// Windows forbids control characters and <>:"/\\|?* in names, drops
// trailing spaces and dots, and takes narrow names in the ANSI code page
// 1252, so its rows are the names it can hold.
std::string WindowsPrintableAscii() {
    std::string text;
    for (char c : AsciiRange(32, 126))
        if (std::strchr("<>:\"\\|?*", c) == nullptr) text.push_back(c);
    return text;
}

const std::vector<OddName>& OddNames() {
    static const std::vector<OddName> rows = {
        Ascii("Spaces", " lead and inner spaces"),
        Ascii("ShellCharacters", "q'`$(x);&=+,!#~[]{}"),
        Ascii("PrintfDirectives", "%s%d%n%%%x%99999999s"),
        Ascii("LeadingDashAndDots", "-n...x"),
        Ascii("EveryPrintableAsciiWindowsAllows", WindowsPrintableAscii()),
        {"CodePage1252Letters", u"caf\u00e9-\u00ff-\u20ac", "caf\xe9-\xff-\x80"},
    };
    return rows;
}
#else
OddName EscapedHighBytes() {
    OddName row{"BytesDelTo255", u"", ""};
    for (int value = 0x7F; value <= 0xFF; ++value) {
        row.wide.push_back(static_cast<char16_t>(value < 0x80 ? value : 0xDC00 + value));
        row.narrow.push_back(static_cast<char>(value));
    }
    return row;
}

const std::vector<OddName>& OddNames() {
    static const std::vector<OddName> rows = {
        Ascii("SpacesAndTabs", " lead and\ttab trail "),
        Ascii("ShellCharacters", "q'\"`$(x);&|<>*?[]{}!#~=+,"),
        Ascii("PrintfDirectives", "%s%d%n%%%x%99999999s"),
        Ascii("Backslashes", "back\\slash\\"),
        Ascii("NewlineAndCarriageReturn", "line\nbreak\r"),
        Ascii("LeadingDashAndDots", "-n..."),
        Ascii("ControlCharacters", AsciiRange(1, 31)),
        Ascii("EveryPrintableAscii", AsciiRange(32, 126)),
        EscapedHighBytes(),
        {"LatinCjkAndEmoji", u"caf\u00e9-\u4e2d\u6587-\U0001F600",
         "caf\xc3\xa9-\xe4\xb8\xad\xe6\x96\x87-\xf0\x9f\x98\x80"},
    };
    return rows;
}

#endif

class OddPath : public ::testing::TestWithParam<OddName> {};

TEST_P(OddPath, IsOpenedShownAndReportedByteForByte) {
    const OddName& row = GetParam();
    ScratchFolder folder;
    const std::string input = folder.Path(row.narrow);
    const std::string report = folder.Path(row.narrow + ".r");
    ASSERT_LT(report.size(), 200u) << "the case must fit the path buffer";
    WriteFile(input, "Tea is ready.\n");
    const std::u16string folderWide = testing::Utf16(folder.root() + "/");
    const std::u16string wideInput = folderWide + row.wide;
    const std::u16string wideReport = wideInput + u".r";
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int32_t result = TextFileCheck(wideInput.c_str(), wideReport.c_str());
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(result, TEXTFILECHECK_RESULT_SUCCESS);
    EXPECT_EQ(out,
              "Analyzing file: " + input + "\nPlease wait...\n\nAnalysis complete!\nReport saved to: " + report + "\n");
    EXPECT_EQ(testing::ReadReport(report), ReportFor("Tea is ready.\n", input.c_str()));
}

INSTANTIATE_TEST_SUITE_P(Names, OddPath, ::testing::ValuesIn(OddNames()),
                         [](const ::testing::TestParamInfo<OddName>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace textfilecheck
