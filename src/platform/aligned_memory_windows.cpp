/*
 * Gets blocks from the Microsoft runtime's aligned heap, which plain free cannot release; size 0
 * asks for one byte.
 */
#include "platform/aligned_memory.h"

#include <malloc.h>

namespace textfilecheck {

void* AllocateAligned(std::size_t size, std::size_t alignment) noexcept {
    return _aligned_malloc(size == 0 ? 1 : size, alignment);
}

void ReleaseAligned(void* block) noexcept { _aligned_free(block); }

}  // namespace textfilecheck
