/*
 * Converts between PNG bytes in memory and the bottom-up B, G, R rows of a CRgbImage, by way of a
 * tightly packed top-down RGB buffer. Inspecting and decoding share one opening step, which checks
 * the signature, sets limits, reads the header and turns away oversized pictures before pixel
 * memory is reserved. Bad input comes back as a failed result with a cause, while failing to
 * create a codec context throws std::bad_alloc.
 */
#include "cli/PngCodec.h"

#include <spng.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

#include "image/ImageLimits.h"

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint32_t kMaxSide = INT32_MAX;  // CRgbImage sizes are signed 32-bit
// Text and other ancillary chunks are skipped, yet a file could make them cost memory.
constexpr std::size_t kChunkSizeLimit = 1u << 26;
constexpr std::size_t kChunkCacheLimit = 1u << 28;

struct ContextDeleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

// libspng allocates the encoded buffer with malloc and leaves it to the caller, so it has to be
// released with free and not with delete.
struct MallocDeleter {
    void operator()(void* p) const { std::free(p); }
};

int ChannelsOf(std::uint8_t colourType) {
    switch (colourType) {
        case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: return 2;
        case SPNG_COLOR_TYPE_TRUECOLOR: return 3;
        case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA: return 4;
        default: return 1;  // grey, or palette indices
    }
}

// A decoder over bytes with the header read; null with the cause when that fails.
Context OpenDecoder(std::span<const std::uint8_t> bytes, spng_ihdr& header, std::string& cause) {
    if (!HasPngSignature(bytes)) {
        cause = "not a PNG file (bad signature)";
        return nullptr;
    }
    Context context(spng_ctx_new(0));
    if (!context) throw std::bad_alloc();
    // The limits are set before the first read, so they already apply while the header is parsed.
    spng_set_image_limits(context.get(), kMaxSide, kMaxSide);
    spng_set_chunk_limits(context.get(), kChunkSizeLimit, kChunkCacheLimit);
    // The context refers to bytes without copying them, so bytes must outlive the returned
    // context.
    spng_set_png_buffer(context.get(), bytes.data(), bytes.size());
    if (const int error = spng_get_ihdr(context.get(), &header); error != 0) {
        cause = std::string("bad PNG header: ") + spng_strerror(error);
        return nullptr;
    }
    // Neither cast can turn negative, because the image limits above cap both sides at INT32_MAX.
    if (!talo::Buffer24Bytes(static_cast<std::int32_t>(header.width), static_cast<std::int32_t>(header.height),
                             talo::kMaxReaderImageBytes)) {
        cause = "a picture of " + std::to_string(header.width) + "x" + std::to_string(header.height) + " is too large";
        return nullptr;
    }
    return context;
}

}  // namespace

bool HasPngSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= sizeof kPngSignature &&
           std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin());
}

PngHeaderInfo InspectPng(std::span<const std::uint8_t> bytes) {
    PngHeaderInfo info;
    spng_ihdr header{};
    const Context context = OpenDecoder(bytes, header, info.reason);
    // The header starts zeroed and a PNG width is never 0, so a nonzero width means the header was
    // read. That includes a picture refused for its size, which reports its dimensions although
    // valid is false.
    if (header.width != 0) {
        info.width = header.width;
        info.height = header.height;
        // For example, 16-bit truecolour with alpha gives 4 * 16 = 64, and an 8-bit palette
        // picture gives 1 * 8 = 8.
        info.bitCount = static_cast<std::uint16_t>(ChannelsOf(header.color_type) * header.bit_depth);
        info.interlaced = header.interlace_method != 0;
    }
    info.valid = context != nullptr;
    return info;
}

bool DecodePng(std::span<const std::uint8_t> bytes, CRgbImage& image, std::string& cause) {
    spng_ihdr header{};
    const Context context = OpenDecoder(bytes, header, cause);
    if (!context) return false;
    std::size_t rgbBytes = 0;
    if (const int error = spng_decoded_image_size(context.get(), SPNG_FMT_RGB8, &rgbBytes); error != 0) {
        cause = std::string("bad PNG file: ") + spng_strerror(error);
        return false;
    }
    std::vector<std::uint8_t> rgb(rgbBytes);
    // The requested format makes libspng bring every colour type and depth to 8-bit RGB, so the
    // loop below deals with a single layout.
    if (const int error = spng_decode_image(context.get(), rgb.data(), rgb.size(), SPNG_FMT_RGB8, SPNG_DECODE_TRNS);
        error != 0) {
        cause = std::string("bad PNG file: ") + spng_strerror(error);
        return false;
    }
    const auto width = static_cast<std::int32_t>(header.width);
    const auto height = static_cast<std::int32_t>(header.height);
    // The image is first touched here, after decoding has succeeded, so a failed decode leaves the
    // caller's picture as it was.
    image.Create(width, height);
    image.Clear();  // the row padding too, which the rows below leave alone and Save writes out
    const std::size_t rowBytes = std::size_t{header.width} * 3;
    const std::size_t stride = static_cast<std::size_t>(image.GetStride());
    for (std::int32_t y = 0; y < height; ++y) {
        // PNG rows run top-down in R, G, B order; the buffer's run bottom-up in B, G, R.
        const std::uint8_t* from = rgb.data() + static_cast<std::size_t>(y) * rowBytes;
        // The rows are mirrored: with height 3, PNG row 0 goes to buffer row 2 and PNG row 2 to
        // buffer row 0.
        std::uint8_t* to = image.GetPixels() + static_cast<std::size_t>(height - 1 - y) * stride;
        for (std::int32_t x = 0; x < width; ++x, from += 3, to += 3) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    return true;
}

bool EncodePng(const CRgbImage& image, std::vector<std::uint8_t>& png, std::string& cause) {
    const std::int32_t width = image.GetWidth();
    const std::int32_t height = image.GetHeight();
    // Rejected before the sizes are cast to unsigned types below, where a negative value would
    // become a huge one.
    if (width <= 0 || height <= 0) {
        cause = "an empty picture cannot be stored as PNG";
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    const std::size_t stride = static_cast<std::size_t>(image.GetStride());
    std::vector<std::uint8_t> rgb(rowBytes * static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y) {
        // Undoes the row and channel swap of DecodePng; from steps over the stride's padding,
        // while to fills rows without gaps as the encoder expects.
        const std::uint8_t* from = image.GetPixels() + static_cast<std::size_t>(height - 1 - y) * stride;
        std::uint8_t* to = rgb.data() + static_cast<std::size_t>(y) * rowBytes;
        for (std::int32_t x = 0; x < width; ++x, from += 3, to += 3) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }

    Context context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context) throw std::bad_alloc();
    // Has to be set before encoding, because spng_get_png_buffer can only hand out what was
    // encoded to an internal buffer.
    spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1);
    // The fields left at zero select deflate compression, the standard filter method and no
    // interlacing.
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(width);
    header.height = static_cast<std::uint32_t>(height);
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    int error = spng_set_ihdr(context.get(), &header);
    // SPNG_FMT_PNG declares rgb to be in the header's own format already, and SPNG_ENCODE_FINALIZE
    // adds the closing chunk that makes the buffer a whole file.
    if (error == 0)
        error = spng_encode_image(context.get(), rgb.data(), rgb.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    if (error != 0) {
        if (error == SPNG_EMEM) throw std::bad_alloc();
        cause = std::string("the PNG encoder failed: ") + spng_strerror(error);
        return false;
    }
    std::size_t size = 0;
    const std::unique_ptr<void, MallocDeleter> buffer(spng_get_png_buffer(context.get(), &size, &error));
    if (!buffer) {
        cause = std::string("the PNG encoder failed: ") + spng_strerror(error);
        return false;
    }
    const auto* begin = static_cast<const std::uint8_t*>(buffer.get());
    // Copied out because the library's buffer is freed on return.
    png.assign(begin, begin + size);
    return true;
}
