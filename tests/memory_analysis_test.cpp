// The in-memory analysis of the Python extension: the report TextFileCheck
// writes, every failure with its line and errno, and never a console line
// or a file.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "entry/memory_analysis.h"
#include "support/call_memory_hook.h"
#include "support/scan_helpers.h"
#include "textfilecheck/textfilecheck.h"

namespace textfilecheck {
namespace {

using testing::FileExists;
using testing::Golden;
using testing::ReadFile;
using testing::ReadReport;
using testing::ScratchFolder;
using testing::Utf16;
using testing::WriteFile;

// The analysis with both console streams caught: whatever it printed makes
// the test fail.
MemoryAnalysis Analyse(const std::u16string& input, const std::u16string* report) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    MemoryAnalysis outcome = AnalyseInMemory(input.c_str(), report != nullptr ? report->c_str() : nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    return outcome;
}

std::string GoldenNaming(const std::string& name, const std::string& input) {
    std::string report = Golden(name + ".report");
    const std::string line = "File: " + name + ".txt\n";
    return report.replace(report.find(line), line.size(), "File: " + input + "\n");
}

class MemoryAnalysisTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    std::string input = folder.Path("tea.txt");
    std::string report = folder.Path("tea.report");
    void SetUp() override { WriteFile(input, Golden("tea.txt")); }
};

TEST_F(MemoryAnalysisTest, ReportIsTheOneTextFileCheckWrites) {
    const std::u16string reportPath = Utf16(report);
    const MemoryAnalysis outcome = Analyse(Utf16(input), &reportPath);
    EXPECT_EQ(outcome.result, TEXTFILECHECK_RESULT_SUCCESS);
    EXPECT_EQ(outcome.error, CallError::NONE);
    EXPECT_EQ(outcome.errorLine, "");
    EXPECT_EQ(outcome.report, GoldenNaming("tea", input));
    // A report path is checked, never written.
    EXPECT_FALSE(FileExists(report));

    ::testing::internal::CaptureStdout();
    ASSERT_EQ(TextFileCheck(Utf16(input).c_str(), reportPath.c_str()), TEXTFILECHECK_RESULT_SUCCESS);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(ReadReport(report), outcome.report);
}

TEST_F(MemoryAnalysisTest, WithoutReportPathAndOnEmptyInput) {
    const std::string empty = folder.Path("empty.txt");
    WriteFile(empty, "");
    const MemoryAnalysis outcome = Analyse(Utf16(empty), nullptr);
    EXPECT_EQ(outcome.result, TEXTFILECHECK_RESULT_SUCCESS);
    EXPECT_EQ(outcome.report, GoldenNaming("empty", empty));
}

TEST_F(MemoryAnalysisTest, ExistingReportIsLeftAlone) {
    WriteFile(report, "keep me");
    const std::u16string reportPath = Utf16(report);
    EXPECT_EQ(Analyse(Utf16(input), &reportPath).result, TEXTFILECHECK_RESULT_SUCCESS);
    EXPECT_EQ(ReadFile(report), "keep me");
}

struct FailureCase {
    const char* what;
    std::string input;   // relative to the scratch folder unless absolute
    std::string report;  // the same; empty: no report path
    CallError error;
    int systemError;
    const char* format;
    bool namesReport;
};

class MemoryAnalysisFailure : public MemoryAnalysisTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MemoryAnalysisFailure, GivesItsLineAndErrno) {
    const FailureCase& row = GetParam();
    WriteFile(folder.Path("keep.report"), "keep me");
    std::filesystem::create_directory(folder.Path("folder"));
    const auto place = [this](const std::string& name) { return name[0] == '/' ? name : folder.Path(name); };
    const std::string inputPath = place(row.input);
    const std::string reportPath = row.report.empty() ? "" : place(row.report);
    const std::u16string wideReport = Utf16(reportPath);

    const MemoryAnalysis outcome = Analyse(Utf16(inputPath), row.report.empty() ? nullptr : &wideReport);
    EXPECT_EQ(outcome.result, TEXTFILECHECK_RESULT_FAILURE);
    EXPECT_EQ(outcome.error, row.error);
    EXPECT_EQ(outcome.systemError, row.systemError);
    // A path past the limit shows as far as its buffer holds it: on Linux
    // the limit's bytes; on Windows, whose limit counts UTF-16 units, the
    // buffer takes three bytes a unit and holds these whole.
    std::string named = row.namesReport ? reportPath : inputPath;
#ifndef _WIN32
    if (named.size() >= TEXTFILECHECK_PATH_LIMIT) named.resize(TEXTFILECHECK_PATH_LIMIT - 1);
#endif
    std::vector<char> line(named.size() + 128);
    std::snprintf(line.data(), line.size(), row.format, named.c_str());
    EXPECT_EQ(outcome.errorLine, line.data());
    EXPECT_EQ(outcome.report, "");
    EXPECT_EQ(ReadFile(folder.Path("keep.report")), "keep me");
}

void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.what; }

// Windows refuses to open a directory as a file itself, with EACCES; Linux
// opens it, and the library refuses it as a directory.
#ifdef _WIN32
constexpr int DIRECTORY_ERROR = EACCES;
#else
constexpr int DIRECTORY_ERROR = EISDIR;
#endif

// A path past the limit of the exported call, inside the test's folder.
const std::string LONG_NAME(TEXTFILECHECK_PATH_LIMIT, 'd');

std::vector<FailureCase> FailureRows() {
    std::vector<FailureCase> rows = {
        {"MissingInput", "missing.txt", "keep.report", CallError::OPEN_INPUT, ENOENT, TEXTFILECHECK_ERROR_OPEN_INPUT,
         false},
        {"DirectoryAsInput", "folder", "", CallError::OPEN_INPUT, DIRECTORY_ERROR, TEXTFILECHECK_ERROR_OPEN_INPUT,
         false},
        {"InputPathTooLong", LONG_NAME, "", CallError::OPEN_INPUT, ENAMETOOLONG, TEXTFILECHECK_ERROR_OPEN_INPUT, false},
        // The input's line alone when both are bad, as TextFileCheck writes.
        {"BothBad", "missing.txt", LONG_NAME, CallError::OPEN_INPUT, ENOENT, TEXTFILECHECK_ERROR_OPEN_INPUT, false},
        {"ReportPathTooLong", "tea.txt", LONG_NAME, CallError::CREATE_REPORT, ENAMETOOLONG,
         TEXTFILECHECK_ERROR_CREATE_REPORT, true},
        // Refused by the same test as TextFileCheck's, not by the system.
        {"ReportNamesTheInput", "tea.txt", "./tea.txt", CallError::CREATE_REPORT, 0, TEXTFILECHECK_ERROR_CREATE_REPORT,
         true},
    };
#ifndef _WIN32
    rows.push_back({"InputFailsToRead", "/proc/self/mem", "keep.report", CallError::READ_INPUT, EIO,
                    TEXTFILECHECK_ERROR_READ_INPUT, false});
#endif
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Rows, MemoryAnalysisFailure, ::testing::ValuesIn(FailureRows()),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             return std::string(info.param.what);
                         });

TEST_F(MemoryAnalysisTest, PathThatDoesNotConvertIsRefusedAsTextFileCheckRefusesIt) {
    std::u16string wide = Utf16(folder.Path("x"));
    wide += u'\xD800';  // a lone surrogate that stands for no byte
    const MemoryAnalysis outcome = Analyse(wide, nullptr);
    EXPECT_EQ(outcome.error, CallError::OPEN_INPUT);
    EXPECT_EQ(outcome.systemError, EILSEQ);
    EXPECT_EQ(outcome.errorLine, "Error: Cannot open file '" + folder.Path("x") + "?'\n");
}

TEST_F(MemoryAnalysisTest, NoMemoryForTheBlock) {
    const testing::CallMemoryFailure failure;
    const MemoryAnalysis outcome = Analyse(Utf16(input), nullptr);
    EXPECT_EQ(outcome.error, CallError::NO_MEMORY);
    EXPECT_EQ(outcome.systemError, ENOMEM);
    EXPECT_EQ(outcome.errorLine, "Error: Not enough memory to analyze file '" + input + "'\n");
}

}  // namespace
}  // namespace textfilecheck
