// The platform's thread start: the work runs on a thread of its own with
// the small stack asked for, and planted faults make exactly the starts
// they name fail, with nothing run for them.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/thread_start.h"

#if defined(__linux__)
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#endif

// Whether locals may live off the stack given: the address sanitizer may
// move them to stacks of its own, and the thread sanitizer keeps more state
// on a thread's stack than a small one holds, so the thread gets its own.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LOCALS_MAY_MOVE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define LOCALS_MAY_MOVE 1
#endif
#endif

namespace textfilecheck {
namespace {

struct Work {
    std::atomic<int> runs{0};
    std::thread::id ranOn;
    std::size_t stackBytes = 0;   // as the thread sees its own stack, where that can be asked
    const void* local = nullptr;  // a variable of the work's own, on its stack
};

void DoWork(void* argument) {
    Work& work = *static_cast<Work*>(argument);
    volatile char onStack = 0;
    work.local = const_cast<const char*>(&onStack);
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

// On the caller's memory where the platform allows it, else on a stack of
// its own; either way the work runs once, on another thread.
TEST(StartThreadOnStack, RunsTheWorkOnTheStackGiven) {
    if (!THREADS_CAN_START) GTEST_SKIP() << "this build starts no threads";
    // At least the smallest stack the C library takes: 16 KiB on x86-64,
    // 128 KiB on aarch64, where a smaller one is refused.
    std::size_t size = SMALL_STACK;
#ifdef __linux__
    const long least = sysconf(_SC_THREAD_STACK_MIN);
    if (least > 0) size = std::max(size, static_cast<std::size_t>(least));
#endif
    std::vector<unsigned char> memory(size + 64);
    unsigned char* const stack = memory.data() + (64 - reinterpret_cast<std::uintptr_t>(memory.data()) % 64) % 64;
    Work work;
    StartedThread thread;
    ASSERT_TRUE(StartThreadOnStack(thread, DoWork, &work, stack, size, nullptr));
    JoinThread(thread);
    EXPECT_EQ(work.runs, 1);
    EXPECT_NE(work.ranOn, std::this_thread::get_id());
#if defined(__linux__) && !defined(LOCALS_MAY_MOVE)
    const auto* local = static_cast<const unsigned char*>(work.local);
    EXPECT_TRUE(local >= stack && local < stack + size) << "the work's variables are on the stack given";
#endif
}

// A stack smaller than the C library takes: the thread starts all the same,
// on a stack of its own.
TEST(StartThreadOnStack, StartsOnAStackOfItsOwnWhereTheOneGivenIsTooSmall) {
    if (!THREADS_CAN_START) GTEST_SKIP() << "this build starts no threads";
    alignas(64) static unsigned char tiny[1024];
    Work work;
    StartedThread thread;
    ASSERT_TRUE(StartThreadOnStack(thread, DoWork, &work, tiny, sizeof tiny, nullptr));
    JoinThread(thread);
    EXPECT_EQ(work.runs, 1);
    const auto* local = static_cast<const unsigned char*>(work.local);
    EXPECT_FALSE(local >= tiny && local < tiny + sizeof tiny);
}

TEST(StartThreadOnStack, TakesPlantedFaults) {
    if (!THREADS_CAN_START) GTEST_SKIP() << "this build starts no threads";
    alignas(64) static unsigned char stack[SMALL_STACK];
    ThreadStartFaults faults{1, 0};
    Work work;
    StartedThread thread;
    EXPECT_FALSE(StartThreadOnStack(thread, DoWork, &work, stack, sizeof stack, &faults));
    ASSERT_TRUE(StartThreadOnStack(thread, DoWork, &work, stack, sizeof stack, &faults));
    JoinThread(thread);
    EXPECT_EQ(work.runs, 1);
    EXPECT_EQ(faults.attempts, 2u);
}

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
