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

void JoinThread(StartedThread& /*thread*/) {}

#else

static_assert(sizeof(pthread_t) <= sizeof(std::uintptr_t), "a thread's handle fits its field");

namespace {

extern "C" void* RunStartedThread(void* started) {
    StartedThread& thread = *static_cast<StartedThread*>(started);
    thread.work(thread.argument);
    return nullptr;
}

}  // namespace

bool StartThread(StartedThread& thread, void (*work)(void*), void* argument, std::size_t stackBytes,
                 ThreadStartFaults* faults) {
    if (PlantedStartFailure(faults)) return false;
    thread.work = work;
    thread.argument = argument;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    const std::size_t least = PTHREAD_STACK_MIN;
    pthread_t handle{};
    const bool started = pthread_attr_setstacksize(&attributes, std::max(stackBytes, least)) == 0 &&
                         pthread_create(&handle, &attributes, RunStartedThread, &thread) == 0;
    pthread_attr_destroy(&attributes);
    if (!started) return false;
    thread.handle = 0;
    std::memcpy(&thread.handle, &handle, sizeof handle);
    return true;
}

void JoinThread(StartedThread& thread) {
    pthread_t handle;
    std::memcpy(&handle, &thread.handle, sizeof handle);
    pthread_join(handle, nullptr);
}

#endif

}  // namespace textfilecheck
