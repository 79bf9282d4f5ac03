#include "platform/BufferAllocator.h"

#include <cstring>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace talo {
namespace {

// A fresh large buffer costs mostly its page faults, each of which also zeroes a page.
// Buffers from kMappedMinBytes up are therefore mapped from the kernel, aligned to and
// advised for 2 MiB pages, which cuts the faults 512-fold. Smaller ones come from the
// heap, which often has them ready.
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
constexpr std::size_t kMappedMinBytes = 4 * kHugePageBytes;

// The kernel's page size, the unit in which pages can be dropped.
std::size_t PageBytes() {
    static const std::size_t bytes = [] {
        const long size = ::sysconf(_SC_PAGESIZE);
        return size > 0 ? static_cast<std::size_t>(size) : std::size_t{4096};
    }();
    return bytes;
}

std::size_t MappedLength(std::size_t bytes) { return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes; }

std::uint8_t* MapBuffer(std::size_t bytes) {
    if (bytes > SIZE_MAX - 2 * kHugePageBytes) throw std::bad_alloc();
    const std::size_t length = MappedLength(bytes);
    // One huge page more than needed, so that an aligned start can be cut out of it.
    const std::size_t mappedLength = length + kHugePageBytes;
    void* const mapped = ::mmap(nullptr, mappedLength, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    if (aligned != start) ::munmap(mapped, aligned - start);
    const std::uintptr_t end = start + mappedLength;
    if (end != aligned + length) ::munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
    auto* const buffer = reinterpret_cast<std::uint8_t*>(aligned);
    // Only advice: where huge pages cannot be had, ordinary pages serve the same.
    ::madvise(buffer, length, MADV_HUGEPAGE);
    return buffer;
}

}  // namespace

std::uint8_t* AllocateBuffer(std::size_t bytes) {
    if (bytes < kMappedMinBytes) return new std::uint8_t[bytes];
    return MapBuffer(bytes);
}

void ReleaseBuffer(std::uint8_t* buffer, std::size_t bytes) noexcept {
    if (buffer == nullptr) return;
    if (bytes < kMappedMinBytes) {
        delete[] buffer;
        return;
    }
    ::munmap(buffer, MappedLength(bytes));
}

void ZeroBufferRange(std::uint8_t* buffer, std::size_t bytes, std::size_t offset, std::size_t count) noexcept {
    std::uint8_t* const begin = buffer + offset;
    if (bytes < kMappedMinBytes) {
        std::memset(begin, 0, count);
        return;
    }
    // A mapped buffer is page-aligned, so its whole pages can be dropped; a private
    // anonymous page that is dropped reads as zero again.
    const std::size_t page = PageBytes();
    const std::size_t first = (offset + page - 1) / page * page;
    const std::size_t last = (offset + count) / page * page;
    if (last <= first) {
        std::memset(begin, 0, count);
        return;
    }
    std::memset(begin, 0, first - offset);
    if (::madvise(buffer + first, last - first, MADV_DONTNEED) != 0) std::memset(buffer + first, 0, last - first);
    std::memset(buffer + last, 0, offset + count - last);
}

}  // namespace talo
