/*
 * Owns an image's pixel buffer and keeps its dimensions, stride, header records and capacity in
 * step. Construction, copying and assignment go through Create, which allocates the buffer and
 * records the capacity that the release needs later. Create may keep a buffer larger than the new
 * size needs, so GetBufferSize, the bytes in use, can be below the capacity. Pixel access,
 * clearing and drawing rely on the stride and sizes Create set last.
 */
#include "image/RgbImage.h"

#include <cstring>
#include <new>

#include "platform/BufferAllocator.h"
#include "platform/ParallelRows.h"
#include "image/BmpRecords.h"
#include "image/ImageLimits.h"

namespace {

std::size_t CheckedBufferBytes(std::int32_t width, std::int32_t height) {
    const auto bytes = talo::Buffer24Bytes(width, height);
    // The second test matters where size_t is narrower than 64 bits. The exception derives from
    // std::bad_alloc, so callers need only catch that.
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
    // Source and destination of the memcpy below would be the same buffer, which memcpy does not
    // allow.
    if (this == &other) return;
    Create(other.m_width, other.m_height);
    std::memcpy(m_pixels, other.m_pixels, GetBufferSize());
}

CRgbImage::~CRgbImage() { talo::ReleaseBuffer(m_pixels, m_capacity); }

std::size_t CRgbImage::GetBufferSize() const {
    return static_cast<std::size_t>(m_stride) * static_cast<std::size_t>(m_height);
}

void CRgbImage::Create(std::int32_t width, std::int32_t height) {
    const std::size_t needed = CheckedBufferBytes(width, height);
    const std::int32_t stride = *talo::Stride24(width);
    // Equal pixel counts can still need different byte counts because of row padding: 4 x 2 takes
    // 12 x 2 = 24 bytes, 2 x 4 takes 8 x 4 = 32. Going from the first to the second therefore
    // allocates, while the way back keeps the 32-byte buffer.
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
    std::uint8_t* const pixels = talo::AllocateBuffer(needed);
    // Must run before the two members are overwritten, as it needs the old pointer with its own
    // capacity.
    talo::ReleaseBuffer(m_pixels, m_capacity);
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
    // Zero is valid here for uncompressed BI_RGB data.
    m_infoHeader.biSizeImage = 0;
    m_infoHeader.biClrUsed = 0;
    m_infoHeader.biClrImportant = 0;
}

void CRgbImage::Clear() {
    if (std::int64_t{m_width} * m_height == 0) return;
    // A large fresh buffer is mostly page faults, which every thread can take at once.
    const std::size_t stride = static_cast<std::size_t>(m_stride);
    const std::size_t rows = static_cast<std::size_t>(m_height);
    talo::ForEachRange(rows, talo::RangesFor(rows, stride),
                       [this, stride](std::size_t, std::size_t begin, std::size_t end) {
                           // Ranges are whole rows and do not overlap, so the threads need no
                           // lock.
                           std::memset(m_pixels + begin * stride, 0, (end - begin) * stride);
                       });
}

void CRgbImage::ZeroRange(std::size_t offset, std::size_t count) {
    talo::ZeroBufferRange(m_pixels, m_capacity, offset, count);
}

void CRgbImage::GetPixel(std::int32_t x, std::int32_t y, std::uint8_t& red, std::uint8_t& green,
                         std::uint8_t& blue) const {
    // Row 0 is stored last: in a 2 x 3 image with stride 8, pixel (1, 0) starts at byte 8 x 2 + 3
    // = 19.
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
    // The positive biHeight tells StretchDIBits that the rows run bottom-up.
    StretchDIBits(surface, x, y, width, height, 0, 0, m_width, m_height, m_pixels, &m_infoHeader, DIB_RGB_COLORS,
                  SRCCOPY);
}
