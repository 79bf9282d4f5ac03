// PNG in through libspng, a row at a time: any PNG (alpha and 16-bit samples reduced to
// 8-bit RGB, transparency ignored), holding no more than the picture and a row, or read
// in bands, a band and a row. 8-bit RGB out through the band-parallel writer
// (formats/PngWriter.h).

#include <spng.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "formats/Codecs.h"
#include "formats/PngWriter.h"
#include "image/RgbImage.h"
#include "platform/File.h"

namespace {

constexpr std::uint32_t kMaxSide = INT32_MAX;  // CRgbImage sizes are signed 32-bit
// Text and other ancillary chunks are skipped, yet a file could make them cost memory.
constexpr std::size_t kChunkSizeLimit = 1u << 26;
constexpr std::size_t kChunkCacheLimit = 1u << 28;
constexpr std::size_t kBandBytes = 1024 * 1024;  // the rows DecodeBands holds at once

struct ContextDeleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

// The file behind libspng's reads. The file layer's exceptions cannot cross
// the C library: they are kept and thrown again once libspng has returned.
struct Stream {
    CFile* file = nullptr;
    std::exception_ptr error;

    void Rethrow() const {
        if (error) std::rethrow_exception(error);
    }
};

int ReadStream(spng_ctx* /*context*/, void* user, void* data, std::size_t length) {
    auto* stream = static_cast<Stream*>(user);
    try {
        return stream->file->Read(data, length) == length ? 0 : SPNG_IO_EOF;
    } catch (...) {
        stream->error = std::current_exception();
        return SPNG_IO_ERROR;
    }
}

int ChannelsOf(std::uint8_t colourType) {
    switch (colourType) {
        case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: return 2;
        case SPNG_COLOR_TYPE_TRUECOLOR: return 3;
        case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA: return 4;
        default: return 1;  // grey, or palette indices
    }
}

// A libspng error as a result; what went wrong in the file layer is thrown again.
FormatResult Failure(int error, const Stream& stream, const char* what) {
    stream.Rethrow();
    if (error == SPNG_EMEM) throw std::bad_alloc();
    if (error == SPNG_IO_EOF)
        return FormatResult::Failure(FormatCode::Truncated, std::string(what) + ": the file ends inside the PNG data");
    if (error == SPNG_EUSER_WIDTH || error == SPNG_EUSER_HEIGHT)
        return FormatResult::Failure(FormatCode::TooLarge, std::string(what) + ": " + spng_strerror(error));
    return FormatResult::Failure(FormatCode::Corrupt, std::string(what) + ": " + spng_strerror(error));
}

// A decoder over the file with the header read; null with the cause when that fails.
Context OpenDecoder(Stream& stream, spng_ihdr& header, FormatResult& result) {
    Context context(spng_ctx_new(0));
    if (!context) throw std::bad_alloc();
    spng_set_image_limits(context.get(), kMaxSide, kMaxSide);
    spng_set_chunk_limits(context.get(), kChunkSizeLimit, kChunkCacheLimit);
    spng_set_png_stream(context.get(), ReadStream, &stream);
    if (const int error = spng_get_ihdr(context.get(), &header); error != 0) {
        result = Failure(error, stream, "bad PNG header");
        return nullptr;
    }
    return context;
}

// A decoder ready to hand out RGB rows one at a time, the picture's size checked
// against the options; null with the cause when any step fails.
Context StartRows(Stream& stream, spng_ihdr& header, const DecodeOptions& options, FormatResult& result) {
    Context context = OpenDecoder(stream, header, result);
    if (!context) return nullptr;
    if (result = CheckPictureSize(header.width, header.height, options); !result.IsOk()) return nullptr;
    const int error =
        spng_decode_image(context.get(), nullptr, 0, SPNG_FMT_RGB8, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE);
    if (error != 0) {
        result = Failure(error, stream, "bad PNG file");
        return nullptr;
    }
    return context;
}

// Swaps each decoded RGB row into the buffer's BGR order and blanks its padding.
void FinishRows(CRgbImage& image) {
    const std::size_t stride = static_cast<std::size_t>(image.GetStride());
    const std::size_t rowBytes = static_cast<std::size_t>(image.GetWidth()) * 3;
    for (std::int32_t y = 0; y < image.GetHeight(); ++y) {
        std::uint8_t* row = image.GetPixels() + static_cast<std::size_t>(y) * stride;
        for (std::size_t x = 0; x < rowBytes; x += 3) std::swap(row[x], row[x + 2]);
        std::fill(row + rowBytes, row + stride, std::uint8_t{0});
    }
}

// Copies the pixels of an interlaced row that the Adam7 pass (0 to 6) holds, which
// libspng has put at their places in row, next to each other into out; returns their
// count.
std::size_t GatherPass(const std::uint8_t* row, std::size_t width, int pass, std::uint8_t* out) {
    constexpr std::size_t kFirstColumn[7] = {0, 4, 0, 2, 0, 1, 0};
    constexpr std::size_t kColumnStep[7] = {8, 8, 4, 4, 2, 2, 1};
    const std::size_t step = kColumnStep[pass];
    std::size_t count = 0;
    for (std::size_t x = kFirstColumn[pass]; x < width; x += step, ++count, out += 3) {
        std::memcpy(out, row + x * 3, 3);
    }
    return count;
}

class CPngCodec final : public CImageCodec {
public:
    ImageFormat Format() const override { return ImageFormat::Png; }

    FormatResult Inspect(CFile& file, const DecodeOptions& options, ImageFacts& facts) const override {
        Stream stream{&file, nullptr};
        spng_ihdr header{};
        FormatResult result;
        const Context context = OpenDecoder(stream, header, result);
        facts.format = ImageFormat::Png;
        if (!context) return result;
        facts.width = header.width;
        facts.height = header.height;
        facts.bitCount = ChannelsOf(header.color_type) * header.bit_depth;
        facts.encoding = header.interlace_method != 0 ? "deflate, interlaced" : "deflate";
        return CheckPictureSize(header.width, header.height, options);
    }

    FormatResult Decode(CFile& file, const DecodeOptions& options, CRgbImage& image) const override {
        Stream stream{&file, nullptr};
        spng_ihdr header{};
        FormatResult result;
        const Context context = StartRows(stream, header, options, result);
        if (!context) return result;
        int error = 0;
        const auto width = static_cast<std::int32_t>(header.width);
        const auto height = static_cast<std::int32_t>(header.height);
        image.Create(width, options.verifyOnly ? std::min(height, 1) : height);
        const std::size_t stride = static_cast<std::size_t>(image.GetStride());
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
        // Each row is decoded straight into its place in the bottom-up buffer, in PNG's
        // R, G, B order; an interlaced file visits a row once per pass and fills in the
        // pixels of that pass. The rows turn to B, G, R once all are complete.
        do {
            spng_row_info row{};
            error = spng_get_row_info(context.get(), &row);
            if (error != 0) break;
            const std::size_t place = options.verifyOnly ? 0 : static_cast<std::size_t>(height - 1 - row.row_num);
            std::uint8_t* out = image.GetPixels() + place * stride;
            error = spng_decode_row(context.get(), out, rowBytes);
        } while (error == 0);
        if (error != SPNG_EOI) return Failure(error, stream, "bad PNG file");
        FinishRows(image);
        return FormatResult::Success();
    }

    // Rows are decoded a band of about 1 MiB at a time into one buffer. An interlaced
    // file gives each of its seven passes' rows in turn, each pixel once: a pass's row
    // is decoded into a row of scratch at the pixels' places, and those pixels alone go
    // into the band, a row of the pass's width; a band holds rows of one pass.
    FormatResult DecodeBands(CFile& file, const DecodeOptions& options, CBandSink& sink) const override {
        if (options.verifyOnly) return CImageCodec::DecodeBands(file, options, sink);
        Stream stream{&file, nullptr};
        spng_ihdr header{};
        FormatResult result;
        const Context context = StartRows(stream, header, options, result);
        if (!context) return result;
        int error = 0;
        const bool interlaced = header.interlace_method != 0;
        const std::size_t width = header.width;
        const std::size_t rowBytes = width * 3;
        const std::size_t stride = (rowBytes + 3) / 4 * 4;
        const std::size_t bandRows = std::clamp<std::size_t>(kBandBytes / stride, 1, header.height);
        const auto band = std::make_unique_for_overwrite<std::uint8_t[]>(bandRows * stride);
        std::vector<std::uint8_t> scratch(interlaced ? rowBytes : 0);
        sink.Start(static_cast<std::int32_t>(header.width), static_cast<std::int32_t>(header.height), 1);
        std::size_t rows = 0, bandWidth = width;
        const auto handOn = [&] {
            // PNG's R, G, B to the pictures' B, G, R.
            for (std::size_t y = 0; y < rows; ++y) {
                std::uint8_t* row = band.get() + y * stride;
                for (std::size_t x = 0; x < bandWidth * 3; x += 3) std::swap(row[x], row[x + 2]);
            }
            if (rows > 0) sink.Band(0, PictureBand{band.get(), stride, bandWidth, rows});
            rows = 0;
        };
        int pass = -1;
        do {
            spng_row_info info{};
            if (interlaced && (error = spng_get_row_info(context.get(), &info)) != 0) break;
            std::uint8_t* out = band.get() + rows * stride;
            error = spng_decode_row(context.get(), interlaced ? scratch.data() : out, rowBytes);
            if (error != 0 && error != SPNG_EOI) break;
            if (interlaced) {
                if (info.pass != pass) {
                    handOn();
                    pass = info.pass;
                    out = band.get();
                }
                bandWidth = GatherPass(scratch.data(), width, pass, out);
            }
            if (++rows == bandRows || error == SPNG_EOI) handOn();
        } while (error == 0);
        if (error != SPNG_EOI) return Failure(error, stream, "bad PNG file");
        return FormatResult::Success();
    }

    FormatResult Encode(CRgbImage& image, const EncodeOptions& options, CFile& file) const override {
        const std::int32_t width = image.GetWidth();
        const std::int32_t height = image.GetHeight();
        if (width <= 0 || height <= 0)
            return FormatResult::Failure(FormatCode::EmptyPicture, "an empty picture cannot be stored as PNG");
        PngWriteSettings settings;
        settings.level = options.pngLevel;
        return WritePng(image, settings, file);
    }
};

}  // namespace

const CImageCodec& PngCodec() {
    static const CPngCodec codec;
    return codec;
}
