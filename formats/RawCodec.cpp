// Headerless 8-bit grey data through the formats interface: the caller gives the
// size; there is no writer.

#include <string>

#include "formats/Codecs.h"
#include "image/RgbImage.h"
#include "platform/File.h"

namespace {

// When the file holds fewer bytes than the size needs, the shortfall in words.
std::string Shortfall(const RawSize& size, std::uint64_t fileLength) {
    const std::uint64_t needed = std::uint64_t(size.width) * std::uint64_t(size.height);
    if (fileLength >= needed) return std::string();
    return "the file holds " + std::to_string(fileLength) + " bytes, " + std::to_string(size.width) + "x" +
           std::to_string(size.height) + " needs " + std::to_string(needed);
}

FormatResult Verdict(CFile& file, const DecodeOptions& options) {
    if (!options.rawSize)
        return FormatResult::Failure(FormatCode::NeedsSize, "headerless: needs a size to be read (--size WxH)");
    const RawSize& size = *options.rawSize;
    if (FormatResult checked = CheckPictureSize(size.width, size.height, options); !checked.IsOk()) return checked;
    // The core's RAW reader repeats the last byte for a short file; a caller that wants
    // the whole data must not get a truncated file as a picture.
    // A stream's length is known only at its end, once read.
    if (options.wholeData && !file.IsSequential()) {
        if (std::string shortfall = Shortfall(size, file.GetLength()); !shortfall.empty())
            return FormatResult::Failure(FormatCode::Truncated, std::move(shortfall));
    }
    return FormatResult::Success();
}

class CRawCodec final : public CImageCodec {
public:
    ImageFormat Format() const override { return ImageFormat::Raw; }

    FormatResult Inspect(CFile& file, const DecodeOptions& options, ImageFacts& facts) const override {
        facts.format = ImageFormat::Raw;
        facts.bitCount = 8;
        facts.encoding = "none";
        if (options.rawSize) {
            facts.width = options.rawSize->width;
            facts.height = options.rawSize->height;
        }
        return Verdict(file, options);
    }

    FormatResult Decode(CFile& file, const DecodeOptions& options, CRgbImage& image) const override {
        if (FormatResult verdict = Verdict(file, options); !verdict.IsOk()) return verdict;
        if (!image.LoadRaw(file, options.rawSize->width, options.rawSize->height))
            return FormatResult::Failure(FormatCode::TooLarge, "the RAW reader refused the size");
        if (!options.wholeData) return FormatResult::Success();
        // A stream ends where reading stopped: the verdict a file's length gives before.
        if (file.IsSequential()) {
            if (std::string shortfall = Shortfall(*options.rawSize, file.GetPosition()); !shortfall.empty())
                return FormatResult::Failure(FormatCode::Truncated, std::move(shortfall));
            return FormatResult::Success();
        }
        if (!Shortfall(*options.rawSize, file.GetLength()).empty())
            return FormatResult::Failure(FormatCode::Shortened, "the file was shortened while it was read");
        return FormatResult::Success();
    }

    FormatResult Encode(CRgbImage& /*image*/, const EncodeOptions& /*options*/, CFile& /*file*/) const override {
        return FormatResult::Failure(FormatCode::Unsupported, "RAW files cannot be written");
    }
};

}  // namespace

const CImageCodec& RawCodec() {
    static const CRawCodec codec;
    return codec;
}
