// How much stack one call takes, on its success path and on every error
// path: a host's thread may have as little as 64 KiB. The stack below the
// caller is painted with a pattern first; after the call, the deepest byte
// that no longer holds the pattern is the call's high-water mark. This works
// wherever the thread's stack is (Wine, for one, reserves 1 MiB for every
// thread whatever size is asked for), so it is the measure on every target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "support/call_memory_hook.h"
#include "support/scan_helpers.h"
#include "textfilecheck/textfilecheck.h"

#if !defined(_WIN32)
#include <pthread.h>
#include <unistd.h>
#endif

#if defined(__GNUC__)
#define TEXTFILECHECK_NOINLINE __attribute__((noinline))
#if defined(__clang__) || __GNUC__ >= 8
#define TEXTFILECHECK_NO_ASAN __attribute__((no_sanitize("address")))
#else
#define TEXTFILECHECK_NO_ASAN
#endif
#else
#define TEXTFILECHECK_NOINLINE
#define TEXTFILECHECK_NO_ASAN
#endif

namespace textfilecheck {
namespace {

using testing::ReadReport;
using testing::ScratchFolder;
using testing::Utf16;
using testing::WriteFile;

// The budget a call may take, the report and its error lines included.
constexpr std::size_t STACK_BUDGET = 16 * 1024;
constexpr std::size_t PAINTED_BYTES = 96 * 1024;
// Left unpainted right below the measuring frame: the painter's own frame.
constexpr std::size_t PAINTER_ROOM = 2 * 1024;
constexpr unsigned char PAINT = 0xA5;

// Writes the pattern from just below the painter's room down to the end of
// the painted span, one byte at a time downwards, so that a stack that grows
// on demand (a guard page at a time) grows in order.
TEXTFILECHECK_NOINLINE TEXTFILECHECK_NO_ASAN void Paint(unsigned char* top) {
    volatile unsigned char* byte = top - PAINTER_ROOM;
    for (std::size_t i = PAINTER_ROOM; i < PAINTED_BYTES; ++i) *--byte = PAINT;
}

TEXTFILECHECK_NOINLINE TEXTFILECHECK_NO_ASAN std::size_t DeepestUse(unsigned char* top) {
    volatile unsigned char* byte = top - PAINTED_BYTES;
    std::size_t untouched = 0;
    while (untouched < PAINTED_BYTES - PAINTER_ROOM && byte[untouched] == PAINT) ++untouched;
    return PAINTED_BYTES - untouched;
}

struct Call {
    std::u16string input;
    std::u16string output;
};

int32_t CallLibrary(const Call& call) { return TextFileCheck(call.input.c_str(), call.output.c_str()); }

// Runs run(call) below a painted stack and returns its result and the bytes
// of stack it touched, measured from this function's frame.
TEXTFILECHECK_NOINLINE TEXTFILECHECK_NO_ASAN std::size_t MeasureCall(int32_t (*run)(const Call&), const Call& call,
                                                                     int32_t& result) {
    unsigned char anchor = 0;
    unsigned char* volatile top = &anchor;
    Paint(top);
    result = run(call);
    return DeepestUse(top);
}

// Touches 20 KiB of stack: the measure must see it.
TEXTFILECHECK_NOINLINE int32_t DeepFrame(const Call&) {
    volatile unsigned char frame[20 * 1024];
    for (std::size_t i = 0; i < sizeof frame; i += 64) frame[i] = 0;
    return frame[0];
}

TEST(StackMeasure, SeesADeepFrame) {
    int32_t result = 1;
    std::size_t used = 0;
    std::thread worker([&] { used = MeasureCall(DeepFrame, Call{}, result); });
    worker.join();
    EXPECT_EQ(result, 0);
    EXPECT_GE(used, 20u * 1024u);
    EXPECT_LT(used, 24u * 1024u);
}

// A text of more than twenty distinct words, so that the top-words listing
// and its selection run too.
std::string ManyWords() {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "word" + std::to_string(i % 47) + (i % 9 == 0 ? ".\n" : " ");
    return text;
}

struct StackCase {
    const char* name;
    int32_t expected;
    bool failAllocation;
};

class StackUse : public ::testing::TestWithParam<StackCase> {
protected:
    ScratchFolder folder;

    Call CallFor(const std::string& name) {
        const std::string input = folder.Path("input.txt");
        const std::string report = folder.Path("report.txt");
        WriteFile(input, ManyWords());
        const std::string name_(name);
        if (name_ == "MissingInput") return {Utf16(folder.Path("missing.txt")), Utf16(report)};
        if (name_ == "ReportInMissingFolder") return {Utf16(input), Utf16(folder.Path("none/report.txt"))};
        if (name_ == "OverlongInputPath")
            return {Utf16(folder.Path(std::string(TEXTFILECHECK_PATH_LIMIT + 1000, 'p'))), Utf16(report)};
        if (name_ == "ReadError") return {u"/proc/self/mem", Utf16(report)};
        if (name_ == "WriteError") return {Utf16(input), u"/dev/full"};
        return {Utf16(input), Utf16(report)};
    }
};

TEST_P(StackUse, StaysWithinBudget) {
    const StackCase& row = GetParam();
#if defined(_WIN32)
    const std::string name(row.name);
    if (name == "ReadError" || name == "WriteError") GTEST_SKIP() << "no device whose reads or writes always fail";
#endif
    const Call call = CallFor(row.name);
    int32_t result = 0;
    std::size_t used = 0;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();  // unbuffered: glibc's formatted print would add BUFSIZ there
    {
        // On a thread of its own, so that the painted span is fresh stack.
        std::thread worker([&] {
            if (row.failAllocation) {
                testing::CallMemoryFailure failure;
                used = MeasureCall(CallLibrary, call, result);
            } else {
                used = MeasureCall(CallLibrary, call, result);
            }
        });
        worker.join();
    }
    ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, row.expected) << err;
    std::printf("stack high-water mark, %s: %zu bytes\n", row.name, used);
    // The same budget in debug and sanitizer builds: their larger frames
    // still fit (about 6.5 KiB measured with address sanitizer).
    EXPECT_LE(used, STACK_BUDGET);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Paths, StackUse, ::testing::Values(
    StackCase{"Success", TEXTFILECHECK_RESULT_SUCCESS, false},
    StackCase{"MissingInput", TEXTFILECHECK_RESULT_FAILURE, false},
    StackCase{"ReportInMissingFolder", TEXTFILECHECK_RESULT_FAILURE, false},
    StackCase{"OverlongInputPath", TEXTFILECHECK_RESULT_FAILURE, false},
    StackCase{"ReadError", TEXTFILECHECK_RESULT_FAILURE, false},
    StackCase{"WriteError", TEXTFILECHECK_RESULT_FAILURE, false},
    StackCase{"NoMemory", TEXTFILECHECK_RESULT_FAILURE, true}),
    [](const ::testing::TestParamInfo<StackCase>& info) { return std::string(info.param.name); });
// clang-format on

#if !defined(_WIN32)
// A call that scans its input in segments on several threads stays within
// the budget on the calling thread too, which runs the first segment and
// holds the threads; each other thread runs the same scan functions in a
// heap block of its own.
TEST(StackUse, SegmentedScanStaysWithinBudget) {
    ScratchFolder folder;
    std::string text;
    while (text.size() < 3 * 1024 * 1024) text += ManyWords();
    WriteFile(folder.Path("input.txt"), text);
    const Call call{Utf16(folder.Path("input.txt")), Utf16(folder.Path("report.txt"))};
    setenv("TEXTFILECHECK_THREADS", "4", 1);
    int32_t result = 0;
    std::size_t used = 0;
    ::testing::internal::CaptureStdout();
    std::thread worker([&] { used = MeasureCall(CallLibrary, call, result); });
    worker.join();
    ::testing::internal::GetCapturedStdout();
    unsetenv("TEXTFILECHECK_THREADS");
    EXPECT_EQ(result, TEXTFILECHECK_RESULT_SUCCESS);
    std::printf("stack high-water mark, segmented scan on 4 threads: %zu bytes\n", used);
    EXPECT_LE(used, STACK_BUDGET);
}
#endif

#if !defined(_WIN32)
void* CallOnSmallStack(void* argument) {
    const auto* call = static_cast<const Call*>(argument);
    return reinterpret_cast<void*>(
        static_cast<std::intptr_t>(TextFileCheck(call->input.c_str(), call->output.c_str())));
}

// The real thing where threads can be made that small: a call on a thread
// whose whole stack is 64 KiB writes the same report as one on the main
// thread.
TEST(SmallThreadStack, SixtyFourKibibytesGiveTheSameReport) {
    ScratchFolder folder;
    const std::string input = folder.Path("input.txt");
    WriteFile(input, ManyWords());
    const Call onMain{Utf16(input), Utf16(folder.Path("main.report"))};
    const Call onSmall{Utf16(input), Utf16(folder.Path("small.report"))};
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(TextFileCheck(onMain.input.c_str(), onMain.output.c_str()), TEXTFILECHECK_RESULT_SUCCESS);

    // 64 KiB, or the least a thread may have where that is more (128 KiB on
    // aarch64 Linux); the painted-stack tests above hold the budget anyway.
    const long least = sysconf(_SC_THREAD_STACK_MIN);
    const std::size_t stackSize = std::max<std::size_t>(64 * 1024, least > 0 ? static_cast<std::size_t>(least) : 0);
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, stackSize), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, CallOnSmallStack, const_cast<Call*>(&onSmall)), 0);
    void* result = nullptr;
    ASSERT_EQ(pthread_join(thread, &result), 0);
    pthread_attr_destroy(&attributes);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(result), TEXTFILECHECK_RESULT_SUCCESS);
    EXPECT_EQ(ReadReport(folder.Path("small.report")), ReadReport(folder.Path("main.report")));
}
#endif

}  // namespace
}  // namespace textfilecheck
