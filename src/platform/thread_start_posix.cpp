#include "platform/thread_start.h"

#if !defined(__EMSCRIPTEN__)
#include <pthread.h>

#include <algorithm>
#include <climits>
#include <cstring>
#endif

namespace textfilecheck {

#if defined(__EMSCRIPTEN__)

bool StartThread(StartedThread& /*thread*/, void (* /*work*/)(void*), void* /*argument*/, std::size_t /*stackBytes*/,
                 ThreadStartFaults* /*faults*/) {
    return false;
}

bool StartThreadOnStack(StartedThread& /*thread*/, void (* /*work*/)(void*), void* /*argument*/, void* /*stack*/,
                        std::size_t /*stackBytes*/, ThreadStartFaults* /*faults*/) {
    return false;
}

void JoinThread(StartedThread& /*thread*/) {}

#else

static_assert(sizeof(pthread_t) <= sizeof(std::uintptr_t), "a thread's handle fits its field");

namespace {

// The thread sanitizer keeps close to 1 MiB of its own on each thread's
// stack, more than a stack of the caller's holds, and says so at every
// start: under it, every thread has a stack of its own.
#if defined(__SANITIZE_THREAD__)
constexpr bool STACKS_OF_THE_CALLERS = false;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool STACKS_OF_THE_CALLERS = false;
#else
constexpr bool STACKS_OF_THE_CALLERS = true;
#endif
#else
constexpr bool STACKS_OF_THE_CALLERS = true;
#endif

extern "C" void* RunStartedThread(void* started) {
    StartedThread& thread = *static_cast<StartedThread*>(started);
    thread.work(thread.argument);
    return nullptr;
}

// Starts the thread with its stack of stackBytes at stack, or of its own
// when stack is null.
bool StartWithStack(StartedThread& thread, void* stack, std::size_t stackBytes) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    const std::size_t least = PTHREAD_STACK_MIN;
    pthread_t handle{};
    const bool started = (stack == nullptr ? pthread_attr_setstacksize(&attributes, std::max(stackBytes, least))
                                           : pthread_attr_setstack(&attributes, stack, stackBytes)) == 0 &&
                         pthread_create(&handle, &attributes, RunStartedThread, &thread) == 0;
    pthread_attr_destroy(&attributes);
    if (!started) return false;
    thread.handle = 0;
    std::memcpy(&thread.handle, &handle, sizeof handle);
    return true;
}

}  // namespace

bool StartThread(StartedThread& thread, void (*work)(void*), void* argument, std::size_t stackBytes,
                 ThreadStartFaults* faults) {
    if (PlantedStartFailure(faults)) return false;
    thread.work = work;
    thread.argument = argument;
    return StartWithStack(thread, nullptr, stackBytes);
}

// A stack of the caller's that the C library refuses (smaller than it
// needs, or than the thread sanitizer's state on it) leaves the thread to
// a stack of its own.
bool StartThreadOnStack(StartedThread& thread, void (*work)(void*), void* argument, void* stack, std::size_t stackBytes,
                        ThreadStartFaults* faults) {
    if (PlantedStartFailure(faults)) return false;
    thread.work = work;
    thread.argument = argument;
    return (STACKS_OF_THE_CALLERS && StartWithStack(thread, stack, stackBytes)) ||
           StartWithStack(thread, nullptr, stackBytes);
}

void JoinThread(StartedThread& thread) {
    pthread_t handle;
    std::memcpy(&handle, &thread.handle, sizeof handle);
    pthread_join(handle, nullptr);
}

#endif

}  // namespace textfilecheck
