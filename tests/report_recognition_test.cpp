// Which existing files count as whole reports, at the exact boundaries of
// the rule: the first and the last line each 70 equals signs, both ended by
// LF or both by CR LF.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "report/report_recognition.h"
#include "support/scan_helpers.h"

namespace textfilecheck {
namespace {

// Hands IsWholeReport the two ends of a whole file, as a reader of the file
// would take them.
bool Recognised(const std::string& file) {
    const std::size_t end = std::min(file.size(), REPORT_RECOGNITION_BYTES);
    return IsWholeReport(std::string_view(file).substr(0, end), std::string_view(file).substr(file.size() - end),
                         file.size());
}

std::string Rule(std::size_t width, const char* end) { return std::string(width, '=') + end; }

std::string WithCrLf(const std::string& text) {
    std::string converted;
    for (const char c : text) {
        if (c == '\n') converted += '\r';
        converted += c;
    }
    return converted;
}

struct RecognitionCase {
    const char* name;
    std::string file;
    bool whole;
};

TEST(ReportRecognition, BoundariesOfTheRule) {
    const std::string body = "File: x\n\nBASIC STATISTICS:\n";
    const std::vector<RecognitionCase> cases = {
        {"empty file", "", false},
        {"LF report", Rule(70, "\n") + body + Rule(70, "\n"), true},
        {"CR LF report", Rule(70, "\r\n") + WithCrLf(body) + Rule(70, "\r\n"), true},
        {"two rule lines and nothing between", Rule(70, "\n") + Rule(70, "\n"), true},
        {"one rule line alone (71 bytes)", Rule(70, "\n"), false},
        {"one CR LF rule line alone", Rule(70, "\r\n"), false},
        {"first rule of 69", Rule(69, "\n") + body + Rule(70, "\n"), false},
        {"first rule of 71", Rule(71, "\n") + body + Rule(70, "\n"), false},
        {"last rule of 69", Rule(70, "\n") + body + Rule(69, "\n"), false},
        // The last 71 bytes look like a rule line; the line is one longer.
        {"last rule of 71", Rule(70, "\n") + body + Rule(71, "\n"), false},
        {"last line without its newline", Rule(70, "\n") + body + Rule(70, ""), false},
        {"text after the last rule", Rule(70, "\n") + body + Rule(70, "\n") + "more\n", false},
        {"text before the first rule", "x\n" + Rule(70, "\n") + body + Rule(70, "\n"), false},
        {"CR-only line ends", Rule(70, "\r") + "File: x\r" + Rule(70, "\r"), false},
        {"CR LF first, LF last", Rule(70, "\r\n") + body + Rule(70, "\n"), false},
        {"LF first, CR LF last", Rule(70, "\n") + body + Rule(70, "\r\n"), false},
        {"a text that mentions rules", "Chapter one\n" + Rule(70, "\n"), false},
        {"a rule of 140 signs", Rule(140, "\n"), false},
    };
    for (const RecognitionCase& c : cases) EXPECT_EQ(Recognised(c.file), c.whole) << c.name;
}

TEST(ReportRecognition, TheGoldenReportsAreWholeReports) {
    for (const char* name : {"tea.report", "empty.report", "every-byte.report"}) {
        const std::string report = testing::Golden(name);
        EXPECT_TRUE(Recognised(report)) << name;
        EXPECT_TRUE(Recognised(WithCrLf(report))) << name << " with CR LF";
        EXPECT_FALSE(Recognised(report.substr(0, report.size() - 1))) << name << " cut by one byte";
    }
}

// Ends that cannot belong to a file of that size are no proof of anything.
TEST(ReportRecognition, EndsLongerThanTheFileAreRefused) {
    const std::string report = Rule(70, "\n") + Rule(70, "\n");
    EXPECT_FALSE(IsWholeReport(report, report, 100));
    EXPECT_FALSE(IsWholeReport(report.substr(0, 40), report.substr(100), report.size()));
}

}  // namespace
}  // namespace textfilecheck
