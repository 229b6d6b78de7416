// The exported entry point: console lines, result codes, and what happens to
// the files on every path, failures included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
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

// Creates the file at path, and the folders on the way to it.
void WriteFileAndFolders(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFile(path, bytes);
}

TEST_F(TextFileCheckTest, PathOf199BytesFits) {
    const std::string longInput = PathOfLength(folder, 199);
    WriteFile(longInput, "fits\n");
    EXPECT_EQ(Call(longInput, report).result, 999);
}

// A refused path is shown whole in its message, up to the longest path
// Linux opens at all; the input exists, so only its length refuses it.
TEST_F(TextFileCheckTest, OverlongPathsRefusedAndShownWhole) {
    WriteFile(input, "x\n");
    for (const std::size_t length : {200, 250, 300, 4000}) {
        const std::string longPath = PathOfLength(folder, length);
        ASSERT_EQ(longPath.size(), length);
#ifndef _WIN32
        // Windows, and Wine, open no path longer than 259 characters.
        WriteFileAndFolders(longPath, "too long\n");
#endif
        const Outcome refusedInput = Call(longPath, report);
        EXPECT_EQ(refusedInput.result, 1) << length;
        EXPECT_EQ(refusedInput.out, "") << length;
        EXPECT_EQ(refusedInput.err, "Error: Cannot open file '" + longPath + "'\n") << length;
        EXPECT_FALSE(FileExists(report)) << length;

        const std::string longReport = longPath + ".r";
        const Outcome refusedReport = Call(input, longReport);
        EXPECT_EQ(refusedReport.result, 1) << length;
        EXPECT_EQ(refusedReport.out, "") << length;
        EXPECT_EQ(refusedReport.err, "Error: Cannot create output file '" + longReport + "'\n") << length;
        EXPECT_FALSE(FileExists(longReport)) << length;
    }
}

TEST_F(TextFileCheckTest, MultiByteCharactersCountTowardsTheLimit) {
    // 66 three-byte characters are 198 bytes: too long once the folder is added.
    std::string name;
    for (int i = 0; i < 66; ++i) name += "\xE4\xB8\xAD";
    const Outcome outcome = Call(folder.Path(name), report);
    EXPECT_EQ(outcome.result, 1);
#ifdef _WIN32
    // The ANSI code page 1252 lacks the character: each becomes one '?', the
    // path fits, and no file of that name exists.
    EXPECT_EQ(outcome.err, "Error: Cannot open file '" + folder.Path(std::string(66, '?')) + "'\n");

    // It counts its own bytes, one per character: a name of e-acute that is
    // too long in UTF-8 fits in code page 1252 (127 at most: one name of a
    // Linux file system under Wine holds 255 bytes).
    const std::size_t count = std::min<std::size_t>(127, 199 - folder.Path("").size());
    std::string accented;
    for (std::size_t i = 0; i < count; ++i) accented += "\xC3\xA9";
    ASSERT_GT(folder.Path(accented).size(), 199u);
    WriteFile(folder.Path(std::string(count, '\xE9')), "fits\n");  // the name as the file functions take it
    EXPECT_EQ(Call(folder.Path(accented), report).result, 999);
#else
    EXPECT_EQ(outcome.err, "Error: Cannot open file '" + folder.Path(name) + "'\n");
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
