// Aligned blocks from the C runtime's heap, without the C++ runtime's
// allocation functions, which would bring its exception support (and the
// buffer that support keeps for the whole process) into the library.
#ifndef TEXTFILECHECK_PLATFORM_ALIGNED_MEMORY_H
#define TEXTFILECHECK_PLATFORM_ALIGNED_MEMORY_H

#include <cstddef>

namespace textfilecheck {

// size bytes (at least 1) aligned to alignment, a power of two; null when
// there is no memory.
void* AllocateAligned(std::size_t size, std::size_t alignment) noexcept;

// Releases a block of AllocateAligned; null does nothing.
void ReleaseAligned(void* block) noexcept;

}  // namespace textfilecheck

#endif
