#pragma once
// CRgbImage: a 24-bit colour picture held exactly as a 24-bit BMP file stores it —
// rows bottom-up, blue/green/red bytes, each row padded to a multiple of four bytes —
// together with the two BMP header records that describe that buffer.
//
// The file functions (LoadBmp, SaveBmp, LoadRaw, Load, Save and their kin) are the
// formats floor's (talo_formats), which reads and writes every picture format; a
// caller of them links it.
//
// Pixel operations take top-down coordinates ((0, 0) is the top-left pixel) and check
// no bounds. Copies are deep. File and conversion operations report by a boolean;
// errors of the file layer (CFileException) and allocation failures (std::bad_alloc)
// pass through the readers to the caller.

#include <cstddef>
#include <cstdint>

#include "framework/core/BitmapRecords.h"
#include "framework/core/DrawingSurface.h"

class CFile;
struct BmpHeaderInfo;

inline constexpr std::uint8_t IMAGE_TYPE_UNKNOWN = 0;
inline constexpr std::uint8_t IMAGE_TYPE_BMP = 1;
inline constexpr std::uint8_t IMAGE_TYPE_RAW = 2;

class CRgbImage {
public:
    CRgbImage();
    CRgbImage(std::int32_t width, std::int32_t height);
    CRgbImage(const CRgbImage& other);
    // Returns nothing on purpose: assignments are not chained.
    void operator=(const CRgbImage& other);
    ~CRgbImage();

    // Resizes to width x height at 24 bits per pixel. Keeps the buffer (and its bytes)
    // when the pixel count is unchanged and the buffer is large enough; otherwise
    // re-initialises the headers and allocates a new, uncleared buffer. Throws
    // std::bad_alloc for a size whose buffer cannot be represented or allocated, and
    // then leaves the image as it was.
    void Create(std::int32_t width, std::int32_t height);
    // Zeroes every buffer byte, padding included, unless the image has no pixels.
    void Clear();

    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }
    void GetPixel(std::int32_t x, std::int32_t y, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) const;
    void SetPixel(std::int32_t x, std::int32_t y, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    void SetPixel(std::int32_t x, std::int32_t y, std::uint8_t grey);

    // Stretches the whole image onto the destination rectangle of the surface.
    void Draw(CDrawingSurface* surface, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) const;

    // BMP files: 1-, 2-, 4-, 8-bit palette, 16-, 24-, 32-bit direct colour, RLE8, RLE4
    // and bit masks in, under OS/2 and Windows headers; 24-bit out. Alpha is ignored.
    bool LoadBmp(const char* path);
    // The same reader over the bytes of a whole BMP file held in memory.
    bool LoadBmpFromMemory(const void* data, std::size_t size);
    // Replaces the file at path as a whole (see CFileReplacement); every failure,
    // also of the file layer, is false, and leaves what stood at path as it was.
    bool SaveBmp(const char* path);
    // The writer behind SaveBmp, into a file the caller has opened, from its start.
    // Errors of the file layer pass through (CFileException); false, with nothing
    // written, when the file's length would not fit its header. On a FIFO or device
    // the headers go out once, already complete.
    bool WriteBmp(CFile& file);
    // The length of the file WriteBmp writes.
    std::uint64_t GetBmpFileLength() const;

    // Type dispatch by extension (or by a type name given instead) and RAW files.
    // A width or height of -1 means no size is given.
    static std::uint8_t GetFileType(const char* name);
    bool Load(const char* path);
    bool Load(const char* path, const char* typeName);
    bool Load(const char* path, std::int32_t width, std::int32_t height);
    bool Load(const char* path, const char* typeName, std::int32_t width, std::int32_t height);
    bool Save(const char* path);
    bool Save(const char* path, const char* typeName);
    // The RAW and BMP readers accept only a regular file or a block device.
    bool LoadRaw(const char* path, std::int32_t width, std::int32_t height);
    // The same readers over a file the caller has opened and placed at its start.
    bool LoadRaw(CFile& file, std::int32_t width, std::int32_t height);
    bool LoadBmp(CFile& file);
    // The pixels of a BMP file whose headers ReadBmpHeaders has read and accepted,
    // from wherever the file stands; what the file does not supply is black.
    void ReadBmpPixels(CFile& file, const BmpHeaderInfo& header);
    bool LoadRaw(const char* path);
    bool SaveRaw(const char* path);

    // In-place conversion; Y, Cr, Cb live in the red, green, blue slots.
    void RgbToYCbCr();
    void YCbCrToRgb();

    // Raw access for readers, writers, fast paths and tests.
    std::int32_t GetStride() const { return m_stride; }
    std::int32_t GetBytesPerPixel() const { return m_bytesPerPixel; }
    std::size_t GetBufferSize() const;  // m_stride x m_height
    const std::uint8_t* GetPixels() const { return m_pixels; }
    std::uint8_t* GetPixels() { return m_pixels; }
    const BITMAPFILEHEADER& GetFileHeader() const { return m_fileHeader; }
    const BITMAPINFOHEADER& GetInfoHeader() const { return m_infoHeader; }

private:
    // Sets count bytes of the buffer from offset to 0. In a large buffer the whole pages
    // of the range are handed back to the kernel, which reads them as zero from then
    // on, so pixels that a short file never supplied cost no memory.
    void ZeroRange(std::size_t offset, std::size_t count);

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_bytesPerPixel = 3;
    std::int32_t m_stride = 0;
    std::uint8_t* m_pixels = nullptr;
    BITMAPFILEHEADER m_fileHeader{};
    BITMAPINFOHEADER m_infoHeader{};
    std::size_t m_capacity = 0;  // bytes allocated at m_pixels; decides how they are released
};
