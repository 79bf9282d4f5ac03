#include "image/RgbImage.h"

#include <cstring>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

#include "framework/ParallelRows.h"
#include "image/ImageLimits.h"

namespace {

constexpr std::uint16_t kBmpSignature = 0x4D42;  // "BM"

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

std::uint8_t* MapPixels(std::size_t bytes) {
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
    auto* const pixels = reinterpret_cast<std::uint8_t*>(aligned);
    // Only advice: where huge pages cannot be had, ordinary pages serve the same.
    ::madvise(pixels, length, MADV_HUGEPAGE);
    return pixels;
}

std::uint8_t* AllocatePixels(std::size_t bytes) {
    if (bytes < kMappedMinBytes) return new std::uint8_t[bytes];
    return MapPixels(bytes);
}

void ReleasePixels(std::uint8_t* pixels, std::size_t bytes) noexcept {
    if (pixels == nullptr) return;
    if (bytes < kMappedMinBytes) {
        delete[] pixels;
        return;
    }
    ::munmap(pixels, MappedLength(bytes));
}

std::size_t CheckedBufferBytes(std::int32_t width, std::int32_t height) {
    const auto bytes = talo::Buffer24Bytes(width, height);
    if (!bytes || static_cast<std::uint64_t>(*bytes) > SIZE_MAX) throw std::bad_array_new_length();
    return static_cast<std::size_t>(*bytes);
}

}  // namespace

CRgbImage::CRgbImage() { Create(0, 0); }

CRgbImage::CRgbImage(std::int32_t width, std::int32_t height) { Create(width, height); }

CRgbImage::CRgbImage(const CRgbImage& other) {
    Create(other.m_width, other.m_height);
    std::memcpy(m_pixels, other.m_pixels, GetBufferSize());
}

void CRgbImage::operator=(const CRgbImage& other) {
    if (this == &other) return;
    Create(other.m_width, other.m_height);
    std::memcpy(m_pixels, other.m_pixels, GetBufferSize());
}

CRgbImage::~CRgbImage() { ReleasePixels(m_pixels, m_capacity); }

std::size_t CRgbImage::GetBufferSize() const {
    return static_cast<std::size_t>(m_stride) * static_cast<std::size_t>(m_height);
}

void CRgbImage::Create(std::int32_t width, std::int32_t height) {
    const std::size_t needed = CheckedBufferBytes(width, height);
    const std::int32_t stride = *talo::Stride24(width);
    const bool samePixelCount = std::int64_t{width} * height == std::int64_t{m_width} * m_height;
    if (m_pixels != nullptr && samePixelCount && needed <= m_capacity) {
        m_width = width;
        m_height = height;
        m_stride = stride;
        m_bytesPerPixel = 3;
        m_infoHeader.biWidth = width;
        m_infoHeader.biHeight = height;
        return;
    }

    // Allocate before touching anything, so a failure leaves the image as it was.
    std::uint8_t* const pixels = AllocatePixels(needed);
    ReleasePixels(m_pixels, m_capacity);
    m_pixels = pixels;
    m_capacity = needed;

    m_width = width;
    m_height = height;
    m_bytesPerPixel = 3;
    m_stride = stride;
    m_fileHeader.bfType = kBmpSignature;
    m_fileHeader.bfReserved1 = 0;
    m_fileHeader.bfReserved2 = 0;
    m_infoHeader.biSize = kBitmapInfoHeaderBytes;
    m_infoHeader.biWidth = width;
    m_infoHeader.biHeight = height;
    m_infoHeader.biPlanes = 1;
    m_infoHeader.biBitCount = 24;
    m_infoHeader.biCompression = BI_RGB;
    m_infoHeader.biSizeImage = 0;
    m_infoHeader.biClrUsed = 0;
    m_infoHeader.biClrImportant = 0;
}

void CRgbImage::Clear() {
    if (std::int64_t{m_width} * m_height == 0) return;
    // A large fresh buffer is mostly page faults, which every thread can take at once.
    const std::size_t stride = static_cast<std::size_t>(m_stride);
    const std::size_t rows = static_cast<std::size_t>(m_height);
    talo::ForEachRange(rows, talo::RangesFor(rows, stride), [this, stride](std::size_t, std::size_t begin, std::size_t end) {
        std::memset(m_pixels + begin * stride, 0, (end - begin) * stride);
    });
}

void CRgbImage::ZeroRange(std::size_t offset, std::size_t count) {
    std::uint8_t* const begin = m_pixels + offset;
    if (m_capacity < kMappedMinBytes) {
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
    if (::madvise(m_pixels + first, last - first, MADV_DONTNEED) != 0) std::memset(m_pixels + first, 0, last - first);
    std::memset(m_pixels + last, 0, offset + count - last);
}

void CRgbImage::GetPixel(std::int32_t x, std::int32_t y, std::uint8_t& red, std::uint8_t& green,
                         std::uint8_t& blue) const {
    const std::uint8_t* p = m_pixels + std::size_t(m_stride) * std::size_t(m_height - y - 1) + std::size_t(x) * 3;
    blue = p[0];
    green = p[1];
    red = p[2];
}

void CRgbImage::SetPixel(std::int32_t x, std::int32_t y, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    std::uint8_t* p = m_pixels + std::size_t(m_stride) * std::size_t(m_height - y - 1) + std::size_t(x) * 3;
    p[0] = blue;
    p[1] = green;
    p[2] = red;
}

void CRgbImage::SetPixel(std::int32_t x, std::int32_t y, std::uint8_t grey) { SetPixel(x, y, grey, grey, grey); }

void CRgbImage::Draw(CDrawingSurface* surface, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height) const {
    if (m_pixels == nullptr) return;
    StretchDIBits(surface, x, y, width, height, 0, 0, m_width, m_height, m_pixels, &m_infoHeader,
                  DIB_RGB_COLORS, SRCCOPY);
}
