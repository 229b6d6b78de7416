// The one heap block of a call. Kept in a file of its own so that the test
// build can link a stand-in that fails on request: the test program's own
// definitions of these two functions take the place of this file's object in
// the static library.
#ifndef TEXTFILECHECK_ENTRY_CALL_MEMORY_H
#define TEXTFILECHECK_ENTRY_CALL_MEMORY_H

#include <cstddef>

namespace textfilecheck {

// size bytes aligned to alignment (a power of two), or null when there is no
// memory. Throws nothing.
void* AllocateCallMemory(std::size_t size, std::size_t alignment) noexcept;

// Releases a block from AllocateCallMemory with the same size and alignment.
void ReleaseCallMemory(void* block, std::size_t size, std::size_t alignment) noexcept;

}  // namespace textfilecheck

#endif
