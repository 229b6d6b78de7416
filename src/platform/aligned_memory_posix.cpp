#include "platform/aligned_memory.h"

#include <cstdlib>

namespace textfilecheck {

void* AllocateAligned(std::size_t size, std::size_t alignment) noexcept {
    // posix_memalign wants a multiple of the size of a pointer.
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    void* block = nullptr;
    return posix_memalign(&block, alignment, size == 0 ? 1 : size) == 0 ? block : nullptr;
}

void ReleaseAligned(void* block) noexcept { std::free(block); }

}  // namespace textfilecheck
