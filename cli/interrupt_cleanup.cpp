#include "interrupt_cleanup.h"

#include <atomic>

#include "command.h"

namespace textfilecheck_cli {

namespace {

static_assert(ATOMIC_POINTER_LOCK_FREE == 2, "the signal handler needs lock-free pointers");
static_assert(ATOMIC_INT_LOCK_FREE == 2, "the signal handler needs a lock-free int");

// At most one temporary report per analysis thread, and the few of a single
// analysis (report, and standard input on Windows).
constexpr std::size_t SLOT_COUNT = MAX_JOBS + 4;

// A handler that has started takes every slot, leaving this mark in it.
const NativeChar TAKEN_BY_HANDLER[1] = {0};

// The only state of the program that a signal handler may reach: it has to
// be static.
std::atomic<const NativeChar*> pendingFiles[SLOT_COUNT];
std::atomic<int> terminalToErase{-1};

}  // namespace

int RemoveOnInterrupt(const NativeChar* path) {
    for (std::size_t slot = 0; slot < SLOT_COUNT; ++slot) {
        const NativeChar* expected = nullptr;
        if (pendingFiles[slot].compare_exchange_strong(expected, path)) return static_cast<int>(slot);
    }
    return -1;
}

void ForgetOnInterrupt(int slot, const NativeChar* path) {
    if (slot < 0) return;
    const NativeChar* expected = path;
    if (!pendingFiles[slot].compare_exchange_strong(expected, nullptr)) {
        // The handler is removing the file and ending the process: the path
        // must stay valid until it has.
        WaitForever();
    }
}

void SetTerminalToErase(int descriptor) { terminalToErase.store(descriptor); }

void CleanUpOnInterrupt() {
    for (std::atomic<const NativeChar*>& slot : pendingFiles) {
        const NativeChar* path = slot.exchange(TAKEN_BY_HANDLER);
        if (path != nullptr && path != TAKEN_BY_HANDLER) RemoveFileInHandler(path);
    }
    const int terminal = terminalToErase.load();
    if (terminal >= 0) EraseTerminalLineInHandler(terminal);
}

TemporaryFile::~TemporaryFile() {
    if (path_.empty()) return;
    // Removed before it leaves the list: a signal in between finds nothing
    // to remove, never a file it should not.
    RemoveFile(path_);
    ForgetOnInterrupt(slot_, path_.c_str());
}

void TemporaryFile::Own(const NativeString& path) {
    path_ = path;
    slot_ = RemoveOnInterrupt(path_.c_str());
}

void TemporaryFile::Keep() {
    ForgetOnInterrupt(slot_, path_.c_str());
    path_.clear();
    slot_ = -1;
}

}  // namespace textfilecheck_cli
