#include "entry/call_memory.h"

#include <new>

namespace textfilecheck {

void* AllocateCallMemory(std::size_t size, std::size_t alignment) noexcept {
    return ::operator new (size, std::align_val_t{alignment}, std::nothrow);
}

// The size is not handed on: Clang (before 19) declares the sized forms of
// operator delete only with -fsized-deallocation, and the aligned form
// without a size releases the same block.
void ReleaseCallMemory(void* block, std::size_t /*size*/, std::size_t alignment) noexcept {
    ::operator delete (block, std::align_val_t{alignment});
}

}  // namespace textfilecheck
