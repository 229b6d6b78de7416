// The exported entry point: console lines, result codes, and what happens to
// the files on every path, failures included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/call_memory_hook.h"
#include "support/scan_helpers.h"
#include "textfilecheck/textfilecheck.h"

namespace textfilecheck {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::ReadReport;
using testing::ScratchFolder;
using testing::Utf16;
using testing::WriteFile;

struct Outcome {
    int32_t result;
    std::string out;
    std::string err;
};

Outcome Call(const char16_t* input, const char16_t* output) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int32_t result = TextFileCheck(input, output);
    Outcome outcome{result, ::testing::internal::GetCapturedStdout(), ::testing::internal::GetCapturedStderr()};
    return outcome;
}

Outcome Call(const std::string& input, const std::string& output) {
    return Call(Utf16(input).c_str(), Utf16(output).c_str());
}

class TextFileCheckTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    std::string input = folder.Path("input.txt");
    std::string report = folder.Path("report.txt");
};

TEST_F(TextFileCheckTest, SuccessWritesReportAndFourProgressLines) {
    WriteFile(input, "Tea is ready.\n");
    const Outcome outcome = Call(input, report);
    EXPECT_EQ(outcome.result, 999);
    EXPECT_EQ(outcome.out,
              "Analyzing file: " + input + "\nPlease wait...\n\nAnalysis complete!\nReport saved to: " + report + "\n");
    EXPECT_EQ(outcome.err, "");
    const std::string written = ReadReport(report);
    EXPECT_NE(written.find("File: " + input + "\n"), std::string::npos);
    EXPECT_NE(written.find("  Total Words:              3\n"), std::string::npos);
}

TEST_F(TextFileCheckTest, EmptyInputIsNoError) {
    WriteFile(input, "");
    const Outcome outcome = Call(input, report);
    EXPECT_EQ(outcome.result, 999);
    EXPECT_NE(ReadReport(report).find("  Total Lines:              0\n"), std::string::npos);
}

TEST_F(TextFileCheckTest, MissingInputTouchesNoFile) {
    WriteFile(report, "keep me");
    const Outcome outcome = Call(folder.Path("missing.txt"), report);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "Error: Cannot open file '" + folder.Path("missing.txt") + "'\n");
    EXPECT_EQ(ReadFile(report), "keep me");
}

TEST_F(TextFileCheckTest, MissingInputCreatesNoReport) {
    Call(folder.Path("missing.txt"), report);
    EXPECT_FALSE(FileExists(report));
}

TEST_F(TextFileCheckTest, ReportInMissingFolder) {
    WriteFile(input, "x\n");
    const std::string bad = folder.Path("no/such/folder/report.txt");
    const Outcome outcome = Call(input, bad);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "Error: Cannot create output file '" + bad + "'\n");
}

// Without its one block a call touches nothing: neither file is opened, the
// existing report keeps its contents, one line says why.
TEST_F(TextFileCheckTest, NoMemoryTouchesNoFile) {
    WriteFile(input, "Tea is ready.\n");
    WriteFile(report, "keep me");
    const int requestsBefore = testing::CallMemoryRequests();
    Outcome outcome;
    {
        testing::CallMemoryFailure failure;
        outcome = Call(input, report);
    }
    EXPECT_EQ(testing::CallMemoryRequests(), requestsBefore + 1);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "Error: Not enough memory to analyze file '" + input + "'\n");
    EXPECT_EQ(ReadFile(report), "keep me");
    // The next call has its memory again.
    EXPECT_EQ(Call(input, folder.Path("fresh.report")).result, 999);
}

TEST_F(TextFileCheckTest, BothBadOnlyInputReported) {
    const Outcome outcome = Call(folder.Path("missing.txt"), folder.Path("no/dir/r.txt"));
    EXPECT_EQ(outcome.err, "Error: Cannot open file '" + folder.Path("missing.txt") + "'\n");
}

TEST_F(TextFileCheckTest, EmptyAndNullPathsAreOpenFailures) {
    WriteFile(input, "x\n");
    EXPECT_EQ(Call(u"", Utf16(report).c_str()).err, "Error: Cannot open file ''\n");
    EXPECT_EQ(Call(nullptr, Utf16(report).c_str()).err, "Error: Cannot open file ''\n");
    const Outcome nullReport = Call(Utf16(input).c_str(), nullptr);
    EXPECT_EQ(nullReport.result, 1);
    EXPECT_EQ(nullReport.err, "Error: Cannot create output file ''\n");
    EXPECT_FALSE(FileExists(report));
}

// The input is opened in text mode: on Linux every byte is read as it is; on
// Windows CR LF reads as LF and the byte 0x1A ends the input.
TEST_F(TextFileCheckTest, InputIsReadInTextMode) {
    const std::string bytes =
        "One line.\r\nTwo lines.\r\n\x1A"
        "after the end\n";
    WriteFile(input, bytes);
    ASSERT_EQ(Call(input, report).result, 999);
#ifdef _WIN32
    EXPECT_EQ(ReadReport(report), testing::ReportFor("One line.\nTwo lines.\n", input.c_str()));
#else
    EXPECT_EQ(ReadReport(report), testing::ReportFor(bytes, input.c_str()));
#endif
}

TEST_F(TextFileCheckTest, ExistingReportIsRewrittenAndRunsRepeat) {
    WriteFile(input, "alpha beta\n");
    WriteFile(report, std::string(10000, '#'));
    ASSERT_EQ(Call(input, report).result, 999);
    const std::string first = ReadFile(report);
    EXPECT_EQ(first.find('#'), std::string::npos);
    EXPECT_EQ(first.substr(0, 70), std::string(70, '='));
    ASSERT_EQ(Call(input, report).result, 999);
    EXPECT_EQ(ReadFile(report), first);
}

// A path of n bytes: the scratch folder, then names of 'd's, at most 200
// bytes each, so that a file system would take every piece of it.
std::string PathOfLength(const ScratchFolder& folder, std::size_t length) {
    std::string path = folder.root() + "/";
    while (length - path.size() > 201) path += std::string(200, 'd') + "/";
    return path + std::string(length - path.size(), 'd');
}

// A path as the file system functions of the tests take it: on Windows by
// its UTF-16 form, since the narrow functions stop at MAX_PATH there.
std::filesystem::path FileSystemPath(const std::string& path) {
#ifdef _WIN32
    const std::u16string wide = Utf16(path);
    return std::filesystem::path(std::wstring(wide.begin(), wide.end()));
#else
    return std::filesystem::path(path);
#endif
}

// Creates the file at path, and the folders on the way to it.
void WriteFileAndFolders(const std::string& path, const std::string& bytes) {
    const std::filesystem::path name = FileSystemPath(path);
    std::filesystem::create_directories(name.parent_path());
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << "cannot write a file of " << path.size() << " bytes";
}

std::string ReadReportAt(const std::string& path) {
    std::ifstream in(FileSystemPath(path), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
#ifdef _WIN32
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
#endif
    return bytes;
}

// The longest path a call takes, without its zero.
constexpr std::size_t LONGEST_PATH = TEXTFILECHECK_PATH_LIMIT - 1;

// Paths of these lengths are opened as input and created as report, in
// their folders of 200-byte names: the old limit of 199 bytes and past it,
// a common long path, a very long one and (on Linux, whose file systems
// take it) the longest there is.
TEST_F(TextFileCheckTest, LongPathsAreOpenedAndCreated) {
    const std::string text = "Tea is ready.\n";
    std::vector<std::size_t> lengths = {199, 200, 300, 4000};
#ifndef _WIN32
    // Windows's own limit is 32767 UTF-16 units; Wine keeps a name as a
    // Linux path, which holds no more than 4095 bytes.
    lengths.push_back(LONGEST_PATH);
#endif
    for (const std::size_t length : lengths) {
        SCOPED_TRACE(std::to_string(length) + " bytes");
        const std::string longInput = PathOfLength(folder, length);
        ASSERT_EQ(longInput.size(), length);
        WriteFileAndFolders(longInput, text);
        const Outcome asInput = Call(longInput, report);
        EXPECT_EQ(asInput.result, 999);
        EXPECT_EQ(asInput.err, "");
        EXPECT_EQ(asInput.out.substr(0, asInput.out.find('\n')), "Analyzing file: " + longInput);
        EXPECT_EQ(ReadReport(report), testing::ReportFor(text, longInput.c_str()));

        const std::string longReport = longInput.substr(0, length - 2) + ".r";
        WriteFile(input, text);
        const Outcome asReport = Call(input, longReport);
        EXPECT_EQ(asReport.result, 999);
        EXPECT_EQ(asReport.err, "");
        EXPECT_EQ(asReport.out.substr(asReport.out.rfind("Report saved to: ")),
                  "Report saved to: " + longReport + "\n");
        EXPECT_EQ(ReadReportAt(longReport), testing::ReportFor(text, input.c_str()));
    }
}

// One past the limit the path is refused before anything is opened: the
// matching open-failure line shows the path as far as its buffer holds it
// (on Linux the limit's bytes; on Windows, where the buffer takes three
// bytes a unit, these whole), result 1, no file created.
TEST_F(TextFileCheckTest, PathsPastTheLimitAreRefusedAndTouchNoFile) {
    WriteFile(input, "x\n");
    for (const std::size_t length : {LONGEST_PATH + 1, LONGEST_PATH + 300}) {
        SCOPED_TRACE(std::to_string(length) + " bytes");
        const std::string longPath = PathOfLength(folder, length);
#ifdef _WIN32
        const std::string shown = longPath;
#else
        const std::string shown = longPath.substr(0, LONGEST_PATH);
#endif
        const Outcome refusedInput = Call(longPath, report);
        EXPECT_EQ(refusedInput.result, 1);
        EXPECT_EQ(refusedInput.out, "");
        EXPECT_EQ(refusedInput.err, "Error: Cannot open file '" + shown + "'\n");
        EXPECT_FALSE(FileExists(report));

        const Outcome refusedReport = Call(input, longPath);
        EXPECT_EQ(refusedReport.result, 1);
        EXPECT_EQ(refusedReport.out, "");
        EXPECT_EQ(refusedReport.err, "Error: Cannot create output file '" + shown + "'\n");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.root()), {}), 1);
    }
}

// The limit counts what the platform counts: bytes of the UTF-8 form on
// Linux, where a three-byte character takes three; UTF-16 units on Windows.
TEST_F(TextFileCheckTest, LimitCountsThePlatformsUnits) {
#ifdef _WIN32
    // 32766 units, within the limit, whatever the code page makes of them:
    // refused only because no such file can exist, not as too long; one
    // more unit is too long, and its line shows it whole, as the converted
    // buffer holds three bytes a unit.
    const std::string longest = PathOfLength(folder, LONGEST_PATH);
    EXPECT_EQ(Call(longest, report).err, "Error: Cannot open file '" + longest + "'\n");
    const std::string past = PathOfLength(folder, LONGEST_PATH + 1);
    EXPECT_EQ(Call(past, report).err, "Error: Cannot open file '" + past + "'\n");
    EXPECT_FALSE(FileExists(report));
#else
    // Names of 85 three-byte characters (255 bytes, as long as a name may
    // be), then names of 'd' up to the length wanted in bytes.
    std::string name;
    for (int i = 0; i < 85; ++i) name += "\xE4\xB8\xAD";
    auto wideNames = [&](std::size_t length) {
        std::string path = folder.root() + "/";
        while (length - path.size() > 356) path += name + "/";
        if (length - path.size() > 255) path += std::string(length - path.size() - 101, 'd') + "/";
        return path + std::string(length - path.size(), 'd');
    };
    const std::string longest = wideNames(LONGEST_PATH);
    ASSERT_EQ(longest.size(), LONGEST_PATH);
    ASSERT_LT(Utf16(longest).size(), LONGEST_PATH / 2);
    WriteFileAndFolders(longest, "fits\n");
    EXPECT_EQ(Call(longest, report).result, 999);
    const std::string past = wideNames(LONGEST_PATH + 1);
    const Outcome refused = Call(past, folder.Path("other.report"));
    EXPECT_EQ(refused.result, 1);
    EXPECT_EQ(refused.err, "Error: Cannot open file '" + past.substr(0, LONGEST_PATH) + "'\n");
    EXPECT_FALSE(FileExists(folder.Path("other.report")));
#endif
}

TEST_F(TextFileCheckTest, ReportNamingTheInputIsRefused) {
    const std::string text = "precious words\n";
    WriteFile(input, text);
    std::filesystem::create_hard_link(input, folder.Path("hard.txt"));
    std::vector<std::string> names = {input, folder.Path("hard.txt"), folder.root() + "/./input.txt"};
#ifdef _WIN32
    // No symbolic link: creating one needs a privilege on Windows (and Wine
    // has none). Instead the spellings Windows takes for the same name.
    names.push_back(folder.root() + "\\input.txt");
    names.push_back(folder.root() + "/INPUT.TXT");
#else
    std::filesystem::create_symlink(input, folder.Path("link.txt"));
    names.push_back(folder.Path("link.txt"));
#endif
    for (const std::string& same : names) {
        const Outcome outcome = Call(input, same);
        EXPECT_EQ(outcome.result, 1) << same;
        EXPECT_EQ(outcome.out, "") << same;
        EXPECT_EQ(outcome.err, "Error: Cannot create output file '" + same + "'\n");
        EXPECT_EQ(ReadFile(input), text);
    }
}

// Only a regular file would be emptied: a device may be both input and
// report, and the call reads the empty input and writes the report away.
TEST_F(TextFileCheckTest, NullDeviceAsInputAndReportIsNoSameFile) {
#ifdef _WIN32
    const std::string device = "NUL";
#else
    const std::string device = "/dev/null";
#endif
    const Outcome outcome = Call(device, device);
    EXPECT_EQ(outcome.result, 999);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out, "Analyzing file: " + device +
                               "\nPlease wait...\n\nAnalysis complete!\nReport saved to: " + device + "\n");
}

TEST_F(TextFileCheckTest, DirectoryInputCannotBeOpened) {
    const Outcome outcome = Call(folder.root(), report);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.err, "Error: Cannot open file '" + folder.root() + "'\n");
    EXPECT_FALSE(FileExists(report));
}

TEST_F(TextFileCheckTest, ReadErrorIsAFailure) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no file like /proc/self/mem whose reads always fail";
#endif
    // Reading this process's memory file at offset 0 fails with EIO.
    const Outcome outcome = Call("/proc/self/mem", report);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.out, "Analyzing file: /proc/self/mem\nPlease wait...\n\n");
    EXPECT_EQ(outcome.err, "Error: Cannot read file '/proc/self/mem'\n");
    // No partial report: the file exists, as opened, and stays empty.
    EXPECT_TRUE(FileExists(report));
    EXPECT_EQ(ReadFile(report), "");
}

TEST_F(TextFileCheckTest, WriteErrorIsAFailure) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no device like /dev/full whose writes always fail";
#endif
    WriteFile(input, "full disk ahead\n");
    const Outcome outcome = Call(input, "/dev/full");
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.out, "Analyzing file: " + input + "\nPlease wait...\n\n");
    EXPECT_EQ(outcome.err, "Error: Cannot write output file '/dev/full'\n");
    EXPECT_TRUE(FileExists("/dev/full"));
}

TEST_F(TextFileCheckTest, EscapedBytesReachTheFileSystem) {
    // The file name holds the byte 0xFF, which is no UTF-8: a host passes it as U+DCFF.
    const std::string rawName = folder.Path("raw\xFF.txt");
    WriteFile(rawName, "raw bytes\n");
    std::u16string wide = Utf16(folder.Path("raw"));
#ifdef _WIN32
    // Windows names are UTF-16, not bytes: there is no escaped byte. The
    // byte 0xFF is y-diaeresis in the ANSI code page 1252, and that character
    // reaches the file system as that byte.
    wide += u"\u00FF.txt";
#else
    wide += u"\xDCFF.txt";
#endif
    ::testing::internal::CaptureStdout();
    const int32_t result = TextFileCheck(wide.c_str(), Utf16(report).c_str());
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 999);
    EXPECT_EQ(out.substr(0, out.find('\n')), "Analyzing file: " + rawName);
    EXPECT_NE(ReadReport(report).find("File: " + rawName + "\n"), std::string::npos);
}

// A name whose conversion is not exact: a character shown as '?' (or, with
// the system's look-alikes, as another character) would open another file.
struct InexactName {
    const char* why;
    std::u16string wide;  // inside the scratch folder
    std::string shown;    // in the error line
    std::string decoy;    // the file that a replacement would name; empty if none can exist
};

std::vector<InexactName> InexactNames() {
#ifdef _WIN32
    // Code page 1252. Wine's and Windows' best fit would map the fullwidth
    // solidus to '/', its reverse to '\\' and A-macron to 'A'.
    return {
        {"fullwidth solidus", u"sub\uFF0Fvictim.txt", "sub?victim.txt", "sub/victim.txt"},
        {"fullwidth reverse solidus", u"sub\uFF3Cvictim.txt", "sub?victim.txt", "sub/victim.txt"},
        {"A-macron", u"\u0100victim.txt", "?victim.txt", "Avictim.txt"},
        {"CJK character", u"\u4E2Dvictim.txt", "?victim.txt", ""},
        {"lone high surrogate", u"victim\xD800.txt", "victim?.txt", ""},
    };
#else
    return {
        {"lone high surrogate", u"victim\xD800.txt", "victim?.txt", "victim?.txt"},
        {"lone low surrogate below the escapes", u"victim\xDC7F.txt", "victim?.txt", "victim?.txt"},
        {"high surrogate at the end", u"victim\xDBFF", "victim?", "victim?"},
    };
#endif
}

TEST_F(TextFileCheckTest, InexactNameIsRefusedAndTouchesNoFile) {
    const std::string text = "Tea is ready.\n";
    WriteFile(input, text);
    std::filesystem::create_directory(folder.Path("sub"));
    const std::u16string folderWide = Utf16(folder.root() + "/");
    for (const InexactName& name : InexactNames()) {
        const std::u16string wide = folderWide + name.wide;
        const std::string shown = folder.Path(name.shown);
        const std::string decoy = name.decoy.empty() ? "" : folder.Path(name.decoy);

        // As the input: refused even when the decoy exists and reads well.
        if (!decoy.empty()) WriteFile(decoy, text);
        const Outcome asInput = Call(wide.c_str(), Utf16(report).c_str());
        EXPECT_EQ(asInput.result, 1) << name.why;
        EXPECT_EQ(asInput.out, "") << name.why;
        EXPECT_EQ(asInput.err, "Error: Cannot open file '" + shown + "'\n") << name.why;
        EXPECT_FALSE(FileExists(report)) << name.why;

        // As the report: the decoy keeps its contents, nothing is created.
        if (!decoy.empty()) WriteFile(decoy, "keep me");
        const Outcome asReport = Call(Utf16(input).c_str(), wide.c_str());
        EXPECT_EQ(asReport.result, 1) << name.why;
        EXPECT_EQ(asReport.out, "") << name.why;
        EXPECT_EQ(asReport.err, "Error: Cannot create output file '" + shown + "'\n") << name.why;
        if (!decoy.empty()) {
            EXPECT_EQ(ReadFile(decoy), "keep me") << name.why;
            std::remove(decoy.c_str());
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.root()), {}), 2) << name.why;
        EXPECT_TRUE(std::filesystem::is_empty(folder.Path("sub"))) << name.why;
    }
}

}  // namespace
}  // namespace textfilecheck
