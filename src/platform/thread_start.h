// Starting and joining threads with a small stack of a size the caller
// chooses, for the library's segment scan and for the host program's batch
// (compiled into both: the library exports nothing but TextFileCheck). A
// default thread stack is 8 MiB of address space on Linux; under a limit on
// a process's memory a few of those fail to start, where small ones do not.
// A start that fails leaves the caller to do the work on fewer threads.
#ifndef TEXTFILECHECK_PLATFORM_THREAD_START_H
#define TEXTFILECHECK_PLATFORM_THREAD_START_H

#include <cstddef>
#include <cstdint>

namespace textfilecheck {

// Whether this build can start threads at all: not under Emscripten, whose
// threads need a build of their own; there every start fails, so callers
// do all their work on the calling thread.
#if defined(__EMSCRIPTEN__)
constexpr bool THREADS_CAN_START = false;
#else
constexpr bool THREADS_CAN_START = true;
#endif

// Faults planted for the tests: start number k (counted from 0 over the
// starts given the same faults) fails when bit k of failing is set, and
// every start from 63 on as bit 63 says. Never set in a library call.
struct ThreadStartFaults {
    std::uint64_t failing;
    unsigned attempts;  // the starts asked for so far
};
constexpr std::uint64_t FAIL_EVERY_START = ~std::uint64_t{0};

// A thread while it runs, from StartThread to JoinThread; it must stay in
// place meanwhile, as the thread reads its work from it.
struct StartedThread {
    std::uintptr_t handle;
    void (*work)(void* argument);
    void* argument;
};

// Runs work(argument) on a new thread whose stack is stackBytes (raised to
// the platform's least if it is smaller). Returns false when the thread did
// not start, for want of memory or threads, because faults plants a failure
// (faults may be null), or where threads cannot start at all; nothing runs
// then. Not for use from several threads at once with the same faults.
bool StartThread(StartedThread& thread, void (*work)(void* argument), void* argument, std::size_t stackBytes,
                 ThreadStartFaults* faults);

// The same on a stack of the caller's: stackBytes at stack (aligned to 64
// bytes), which stays in place and unused by anything else until
// JoinThread returns. No memory is mapped for the thread nor unmapped when
// it ends, which on Linux is most of what a start costs and, as it changes
// the process's memory map, also holds up the threads already running. The
// stack has no guard page behind it: for work whose stack use is known to
// be far below stackBytes. Where a thread cannot run on its caller's
// memory (Windows), it gets a stack of stackBytes of its own.
bool StartThreadOnStack(StartedThread& thread, void (*work)(void* argument), void* argument, void* stack,
                        std::size_t stackBytes, ThreadStartFaults* faults);

// Waits until a thread that StartThread or StartThreadOnStack started has
// ended.
void JoinThread(StartedThread& thread);

// Whether faults plants a failure in the next start; counts the start.
bool PlantedStartFailure(ThreadStartFaults* faults);

}  // namespace textfilecheck

#endif
