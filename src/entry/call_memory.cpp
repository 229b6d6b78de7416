#include "entry/call_memory.h"

#include <new>

namespace textfilecheck {

void* AllocateCallMemory(std::size_t size, std::size_t alignment) noexcept {
    return ::operator new (size, std::align_val_t{alignment}, std::nothrow);
}

void ReleaseCallMemory(void* block, std::size_t size, std::size_t alignment) noexcept {
    ::operator delete (block, size, std::align_val_t{alignment});
}

}  // namespace textfilecheck
