// A host that has set a locale with a decimal comma and grouped digits, for
// the whole process or for its own thread, gets the same report byte for
// byte as in the C locale, and keeps its locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/scan_helpers.h"
#include "textfilecheck/textfilecheck.h"

#ifndef _WIN32
#include <locale.h>  // duplocale, uselocale
#endif

namespace textfilecheck {
namespace {

using testing::Golden;
using testing::ReadReport;
using testing::ReportFor;
using testing::ScratchFolder;
using testing::Utf16;

std::string EveryByte() {
    std::string bytes;
    for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value));
    return bytes;
}

std::string Printed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The reports of one run: both golden inputs through WriteReport, and a whole
// call of the exported function on a real file.
struct Reports {
    std::string tea;
    std::string everyByte;
    std::string call;
};

Reports MakeReports(const ScratchFolder& folder) {
    const std::string input = folder.Path("tea.txt");
    const std::string report = folder.Path("tea.report");
    testing::WriteFile(input, Golden("tea.txt"));
    ::testing::internal::CaptureStdout();
    const int32_t result = TextFileCheck(Utf16(input).c_str(), Utf16(report).c_str());
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, TEXTFILECHECK_RESULT_SUCCESS);
    return {ReportFor(Golden("tea.txt"), "tea.txt"), ReportFor(EveryByte(), "every-byte.bin"), ReadReport(report)};
}

// Sets up a German locale: decimal comma, '.' between groups of three digits.
// On Linux it is made from Debian's locale sources with localedef into the
// scratch folder, found there through LOCPATH; on Windows the system's own.
class HostLocale : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef _WIN32
        for (const char* name : {"de-DE", "German_Germany.1252", "German"}) {
            if (std::setlocale(LC_ALL, name) != nullptr) {
                locale = name;
                break;
            }
        }
        std::setlocale(LC_ALL, "C");
        if (locale.empty()) GTEST_SKIP() << "this Windows knows no German locale";
#else
        if (std::system("command -v localedef >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "localedef is not installed (Debian: libc-bin, with the sources from locales)";
        const std::string made = folder.Path("de_DE.UTF-8");
        const std::string command = "localedef -i de_DE -f UTF-8 '" + made + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        ASSERT_EQ(setenv("LOCPATH", folder.root().c_str(), 1), 0);
        locale = "de_DE.UTF-8";
#endif
    }

    void TearDown() override {
        std::setlocale(LC_ALL, "C");
#ifndef _WIN32
        unsetenv("LOCPATH");
#endif
    }

    ScratchFolder folder;
    std::string locale;
};

TEST_F(HostLocale, ProcessLocaleLeavesTheReportAlone) {
    ASSERT_EQ(Printed(3.25), "3.25");
    const Reports plain = MakeReports(folder);
    EXPECT_EQ(plain.tea, Golden("tea.report"));
    EXPECT_EQ(plain.everyByte, Golden("every-byte.report"));

    ASSERT_NE(std::setlocale(LC_ALL, locale.c_str()), nullptr) << locale;
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_STREQ(std::localeconv()->thousands_sep, ".");
    // The C library's own printf now writes the comma (the report used to).
    std::printf("[ NOTE     ] %%.2f of 3.25 in %s: %s\n", locale.c_str(), Printed(3.25).c_str());

    const Reports german = MakeReports(folder);
    EXPECT_EQ(german.tea, plain.tea);
    EXPECT_EQ(german.everyByte, plain.everyByte);
    EXPECT_EQ(german.call, plain.call);
    // The library leaves the host's locale as it found it.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), locale.c_str());
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
}

#ifndef _WIN32
// A thread of the host with a locale of its own (uselocale), while the
// process keeps the C locale. The thread's locale is a copy of the German
// one taken while the process had it set (newlocale would look it up
// through LOCPATH again, and glibc keeps that lookup's path list for good).
TEST_F(HostLocale, ThreadLocaleLeavesTheReportAlone) {
    const Reports plain = MakeReports(folder);
    ASSERT_NE(std::setlocale(LC_ALL, locale.c_str()), nullptr) << locale;
    const locale_t own = duplocale(LC_GLOBAL_LOCALE);
    std::setlocale(LC_ALL, "C");
    ASSERT_NE(own, static_cast<locale_t>(nullptr));
    Reports german;
    std::string pointInThread;
    std::thread host([&] {
        const locale_t before = uselocale(own);
        pointInThread = std::localeconv()->decimal_point;
        german = MakeReports(folder);
        uselocale(before);
    });
    host.join();
    freelocale(own);
    ASSERT_EQ(pointInThread, ",") << "the thread's locale " << locale << " did not take effect";
    EXPECT_EQ(german.tea, plain.tea);
    EXPECT_EQ(german.everyByte, plain.everyByte);
    EXPECT_EQ(german.call, plain.call);
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
}
#endif

}  // namespace
}  // namespace textfilecheck
