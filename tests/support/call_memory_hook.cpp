// Defines the library's two call-memory functions in the test program
// itself, so the linker never takes the library's own definitions from the
// static library: the test build's hook, with no switch in the library.
#include "support/call_memory_hook.h"

#include <atomic>
#include <new>

#include "entry/call_memory.h"

namespace textfilecheck {

namespace {
std::atomic<int> failing{0};
std::atomic<int> requests{0};
}  // namespace

namespace testing {
CallMemoryFailure::CallMemoryFailure() { ++failing; }
CallMemoryFailure::~CallMemoryFailure() { --failing; }
int CallMemoryRequests() { return requests.load(); }
}  // namespace testing

void* AllocateCallMemory(std::size_t size, std::size_t alignment) noexcept {
    ++requests;
    if (failing.load() > 0) return nullptr;
    return ::operator new (size, std::align_val_t{alignment}, std::nothrow);
}

// The size is not handed on: Clang (before 19) declares the sized forms of
// operator delete only with -fsized-deallocation, and the aligned form
// without a size releases the same block.
void ReleaseCallMemory(void* block, std::size_t /*size*/, std::size_t alignment) noexcept {
    ::operator delete (block, std::align_val_t{alignment});
}

}  // namespace textfilecheck
