#include "platform/thread_start.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <process.h>
#include <windows.h>

namespace textfilecheck {

namespace {

unsigned __stdcall RunStartedThread(void* started) {
    StartedThread& thread = *static_cast<StartedThread*>(started);
    thread.work(thread.argument);
    return 0;
}

}  // namespace

// _beginthreadex rather than CreateThread, so that the C runtime sets up
// its own state for the thread. The size reserves the stack's address
// space; Windows commits it as the stack grows.
bool StartThread(StartedThread& thread, void (*work)(void*), void* argument, std::size_t stackBytes,
                 ThreadStartFaults* faults) {
    if (PlantedStartFailure(faults)) return false;
    thread.work = work;
    thread.argument = argument;
    const std::uintptr_t handle = _beginthreadex(nullptr, static_cast<unsigned>(stackBytes), RunStartedThread, &thread,
                                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (handle == 0) return false;
    thread.handle = handle;
    return true;
}

bool StartThreadOnStack(StartedThread& thread, void (*work)(void*), void* argument, void* /*stack*/,
                        std::size_t stackBytes, ThreadStartFaults* faults) {
    return StartThread(thread, work, argument, stackBytes, faults);
}

void JoinThread(StartedThread& thread) {
    const HANDLE handle = reinterpret_cast<HANDLE>(thread.handle);
    WaitForSingleObject(handle, INFINITE);
    CloseHandle(handle);
}

}  // namespace textfilecheck
