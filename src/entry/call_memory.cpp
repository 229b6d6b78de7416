/*
 * Passes the call's block through to the aligned heap functions; releasing needs only the pointer,
 * not size or alignment.
 */
#include "entry/call_memory.h"

#include "platform/aligned_memory.h"

namespace textfilecheck {

void* AllocateCallMemory(std::size_t size, std::size_t alignment) noexcept { return AllocateAligned(size, alignment); }

void ReleaseCallMemory(void* block, std::size_t /*size*/, std::size_t /*alignment*/) noexcept { ReleaseAligned(block); }

}  // namespace textfilecheck
