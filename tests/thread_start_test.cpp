// The platform's thread start: the work runs on a thread of its own with
// the small stack asked for, and planted faults make exactly the starts
// they name fail, with nothing run for them.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <thread>

#include "platform/thread_start.h"

#if defined(__linux__)
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#endif

namespace textfilecheck {
namespace {

struct Work {
    std::atomic<int> runs{0};
    std::thread::id ranOn;
    std::size_t stackBytes = 0;  // as the thread sees its own stack, where that can be asked
};

void DoWork(void* argument) {
    Work& work = *static_cast<Work*>(argument);
    work.ranOn = std::this_thread::get_id();
#if defined(__linux__)
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &work.stackBytes);
        pthread_attr_destroy(&attributes);
    }
#endif
    ++work.runs;
}

constexpr std::size_t SMALL_STACK = 64 * 1024;

TEST(StartThread, RunsTheWorkOnAThreadOfItsOwn) {
    if (!THREADS_CAN_START) GTEST_SKIP() << "this build starts no threads";
    Work work;
    StartedThread thread;
    ASSERT_TRUE(StartThread(thread, DoWork, &work, SMALL_STACK, nullptr));
    JoinThread(thread);
    EXPECT_EQ(work.runs, 1);
    EXPECT_NE(work.ranOn, std::this_thread::get_id());
}

#if defined(__linux__)
// The stack is the size asked for, not the 8 MiB a thread gets by default:
// a few of those exhaust a process whose address space is limited.
TEST(StartThread, GivesTheStackSizeAskedFor) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer gives every thread a stack of its own choosing";
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
    GTEST_SKIP() << "the thread sanitizer gives every thread a stack of its own choosing";
#endif
#endif
    Work work;
    StartedThread thread;
    ASSERT_TRUE(StartThread(thread, DoWork, &work, SMALL_STACK, nullptr));
    JoinThread(thread);
    const long least = sysconf(_SC_THREAD_STACK_MIN);
    EXPECT_GE(work.stackBytes, SMALL_STACK);
    EXPECT_LE(work.stackBytes,
              std::max<std::size_t>(2 * SMALL_STACK, least > 0 ? 2 * static_cast<std::size_t>(least) : 0));
}
#endif

struct FaultCase {
    const char* name;
    std::uint64_t failing;
    unsigned starts;
    std::uint64_t expectStarted;  // bit k: start k runs
};

void PrintTo(const FaultCase& row, std::ostream* os) { *os << row.name; }

const FaultCase FAULT_CASES[] = {
    {"None", 0, 5, 0x1F},
    {"TheFirst", 1, 5, 0x1E},
    {"TheSecondAndFourth", 0xA, 5, 0x15},
    {"All", FAIL_EVERY_START, 5, 0},
    // Bit 63 stands for every start from the 63rd on.
    {"FromTheSixtyThirdOn", std::uint64_t{1} << 63, 66, (std::uint64_t{1} << 63) - 1},
};

class PlantedStartFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(PlantedStartFaults, FailExactlyTheStartsTheyName) {
    if (!THREADS_CAN_START) GTEST_SKIP() << "this build starts no threads";
    const FaultCase& row = GetParam();
    ThreadStartFaults faults{row.failing, 0};
    for (unsigned start = 0; start < row.starts; ++start) {
        Work work;
        StartedThread thread;
        const bool started = StartThread(thread, DoWork, &work, SMALL_STACK, &faults);
        const bool expected = start < 63 ? ((row.expectStarted >> start) & 1u) != 0 : false;
        EXPECT_EQ(started, expected) << "start " << start;
        if (started) JoinThread(thread);
        EXPECT_EQ(work.runs, started ? 1 : 0) << "start " << start;
    }
    EXPECT_EQ(faults.attempts, row.starts);
}

INSTANTIATE_TEST_SUITE_P(Patterns, PlantedStartFaults, ::testing::ValuesIn(FAULT_CASES),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace textfilecheck
