#pragma once
// Byte buffers for pictures. Large ones are mapped straight from the kernel on huge
// pages, small ones come from the heap; either way a buffer is returned with the size
// it was asked for, and goes back with that same size.

#include <cstddef>
#include <cstdint>

namespace talo {

// An uncleared buffer of `bytes` bytes. Throws std::bad_alloc when it cannot be had.
std::uint8_t* AllocateBuffer(std::size_t bytes);

// Frees a buffer of AllocateBuffer; null is accepted.
void ReleaseBuffer(std::uint8_t* buffer, std::size_t bytes) noexcept;

// Zeroes `count` bytes from `offset` of a buffer of AllocateBuffer(bytes). Whole pages
// of a mapped buffer are handed back to the kernel instead of being written.
void ZeroBufferRange(std::uint8_t* buffer, std::size_t bytes, std::size_t offset, std::size_t count) noexcept;

}  // namespace talo
