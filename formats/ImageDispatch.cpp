/*
 * Puts one guard that turns errors into results, and one choice of codec, between callers and the
 * format codecs. Inspecting and decoding share a path: the format given, or else the one detected
 * from the file's first bytes, picks the codec, whose work runs under the guard. Encoding has its
 * own path, which tests whether the format can hold the picture before the codec runs. The size
 * check is called from the codecs while they read a header. No state is kept between calls except
 * the open file's position.
 */
#include "formats/ImageDispatch.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "image/ImageLimits.h"
#include "image/RgbImage.h"
#include "platform/File.h"

namespace {

// Runs a codec's step with the file layer's errors and allocation failures as codes.
template <typename Step>
FormatResult Guarded(FormatCode onFileError, Step&& step) {
    // Only these two exception types become results; any other passes through to the caller. A
    // result the step returns itself is handed on unchanged.
    try {
        return step();
    } catch (const CFileException& error) {
        return FormatResult::Failure(
            onFileError, error.GetCause() != 0 ? std::strerror(error.GetCause()) : std::string("read error"));
    } catch (const std::bad_alloc&) {
        return FormatResult::Failure(FormatCode::OutOfMemory, "not enough memory for the picture");
    }
}

// A file shorter than head gives a shorter span, so the zeros after got are never taken for
// content. Without the seek the codec would begin after the signature.
ImageFormat DetectFileFormat(CFile& file, std::string_view name) {
    std::uint8_t head[kSignatureBytes] = {};
    const std::size_t got = file.Read(head, sizeof head);
    file.SeekToBegin();
    return DetectFormat(std::span<const std::uint8_t>(head, got), name);
}

FormatResult UnknownFormat() {
    return FormatResult::Failure(FormatCode::UnknownFormat,
                                 "not a BMP, PNG, JPEG or PNM file (and not named .raw, for headerless data)");
}

// work(codec, format) with the codec of the format asked for, or else of the one the
// file shows, under the guard that turns the file layer's errors into results.
template <class Work>
FormatResult WithCodec(CFile& file, std::string_view name, ImageFormat format, Work work) {
    return Guarded(FormatCode::ReadError, [&] {
        // Detection runs inside the guard, so a failed read here is a ReadError too. A format
        // given by the caller skips it, and the file is then not moved.
        const ImageFormat chosen = format != ImageFormat::Unknown ? format : DetectFileFormat(file, name);
        const CImageCodec* codec = CodecFor(chosen);
        if (codec == nullptr) return UnknownFormat();
        return work(*codec, chosen);
    });
}

}  // namespace

FormatResult CheckPictureSize(std::int64_t width, std::int64_t height, const DecodeOptions& options) {
    const auto tooLarge = [&] {
        return FormatResult::Failure(FormatCode::TooLarge, "a picture of " + std::to_string(width) + "x" +
                                                               std::to_string(height) + " is too large");
    };
    // This test has to come first: it makes the casts below lossless and keeps width * height, at
    // most (2^31 - 1) squared, inside 64 bits.
    if (width < 0 || height < 0 || width > INT32_MAX || height > INT32_MAX) return tooLarge();
    if (!talo::Buffer24Bytes(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
                             talo::kMaxReaderImageBytes))
        return tooLarge();
    // The limit itself still passes: with maxPixels 1000000, 1000x1000 is accepted and 1001x1000
    // is TooLarge.
    if (options.maxPixels > 0 && width * height > options.maxPixels) {
        return FormatResult::Failure(FormatCode::TooLarge, "a picture of " + std::to_string(width) + "x" +
                                                               std::to_string(height) + " has more than " +
                                                               std::to_string(options.maxPixels) + " pixels");
    }
    return FormatResult::Success();
}

FormatResult OpenImageFile(const char* path, CFile& file) {
    if (path == nullptr) return FormatResult::Failure(FormatCode::CannotOpen, std::strerror(ENOENT));
    if (file.Open(path, CFile::modeRead)) return FormatResult::Success();
    // Copied at once, because later library calls may change errno.
    const int error = errno;
    // CFile refuses the kinds that could block or never end with EINVAL.
    if (error == EINVAL)
        return FormatResult::Failure(FormatCode::NotRegularFile,
                                     "not a regular file (a FIFO, terminal or socket is not read)");
    if (error == EISDIR) return FormatResult::Failure(FormatCode::NotRegularFile, std::strerror(error));
    return FormatResult::Failure(FormatCode::CannotOpen, std::strerror(error));
}

// A signature beats the name: PNG bytes in a file called a.raw are read as PNG. Apart from raw, a
// name decides nothing, so plain text called a.png stays Unknown.
ImageFormat DetectFormat(std::span<const std::uint8_t> head, std::string_view name) {
    const ImageFormat byContent = FormatOfContent(head);
    if (byContent != ImageFormat::Unknown) return byContent;
    return FormatOfName(name) == ImageFormat::Raw ? ImageFormat::Raw : ImageFormat::Unknown;
}

FormatResult InspectImage(CFile& file, std::string_view name, ImageFormat format, const DecodeOptions& options,
                          ImageFacts& facts) {
    facts = ImageFacts{};
    return WithCodec(file, name, format, [&](const CImageCodec& codec, ImageFormat chosen) {
        // Noted before Inspect, so a caller still learns the format when the codec refuses the
        // header.
        facts.format = chosen;
        return codec.Inspect(file, options, facts);
    });
}

FormatResult DecodeImage(CFile& file, std::string_view name, ImageFormat format, const DecodeOptions& options,
                         CRgbImage& image) {
    return WithCodec(file, name, format,
                     [&](const CImageCodec& codec, ImageFormat) { return codec.Decode(file, options, image); });
}

// A codec may fail after bands have gone out, as JPEG does when a later row cannot be read, so
// what the sink gathered counts only once the result is Ok.
FormatResult DecodeImageBands(CFile& file, std::string_view name, ImageFormat format, const DecodeOptions& options,
                              CBandSink& sink) {
    return WithCodec(file, name, format,
                     [&](const CImageCodec& codec, ImageFormat) { return codec.DecodeBands(file, options, sink); });
}

FormatResult DecodeImageFile(const char* path, CRgbImage& image, const DecodeOptions& options) {
    CFile file;
    if (FormatResult opened = OpenImageFile(path, file); !opened.IsOk()) return opened;
    // path is not null here, since OpenImageFile refuses null; the string_view made from it needs
    // that.
    return DecodeImage(file, path, ImageFormat::Unknown, options, image);
}

FormatResult EncodeImage(CRgbImage& image, ImageFormat format, const EncodeOptions& options, CFile& file) {
    return Guarded(FormatCode::WriteError, [&] {
        // Refuses before anything is written. A failure inside Encode comes later and can leave
        // part of the data in the file.
        if (FormatResult fits = CheckEncodable(image, format); !fits.IsOk()) return fits;
        const CImageCodec* codec = CodecFor(format);
        if (codec == nullptr) return FormatResult::Failure(FormatCode::Unsupported, "no writer for this type");
        return codec->Encode(image, options, file);
    });
}

FormatResult CheckEncodable(const CRgbImage& image, ImageFormat format) {
    const bool empty = image.GetWidth() <= 0 || image.GetHeight() <= 0;
    const auto emptyFor = [](const char* word) {
        return FormatResult::Failure(FormatCode::EmptyPicture,
                                     std::string("an empty picture cannot be stored as ") + word);
    };
    switch (format) {
        // The sum is made in 64 bits so it cannot wrap: a buffer of 4294967241 bytes just fits,
        // one more is TooLarge. An empty picture is accepted here, unlike for PNG, JPEG and PNM.
        case ImageFormat::Bmp:
            // bfSize states the whole file's length in 32 bits; the writer writes 54 header bytes.
            if (54 + static_cast<std::uint64_t>(image.GetBufferSize()) > UINT32_MAX)
                return FormatResult::Failure(FormatCode::TooLarge, "the picture is too large for a BMP file");
            return FormatResult::Success();
        case ImageFormat::Png: return empty ? emptyFor("PNG") : FormatResult::Success();
        case ImageFormat::Jpeg:
            if (empty) return emptyFor("JPEG");
            // libjpeg's limit (JPEG_MAX_DIMENSION), below the 65535 of the format's fields.
            if (image.GetWidth() > 65500 || image.GetHeight() > 65500)
                return FormatResult::Failure(FormatCode::TooLarge,
                                             "JPEG files are written at most 65500 pixels a side");
            return FormatResult::Success();
        case ImageFormat::Pnm: return empty ? emptyFor("PNM") : FormatResult::Success();
        case ImageFormat::Raw: return FormatResult::Failure(FormatCode::Unsupported, "RAW files cannot be written");
        case ImageFormat::Unknown: break;
    }
    return FormatResult::Failure(FormatCode::Unsupported, "no writer for this type");
}
