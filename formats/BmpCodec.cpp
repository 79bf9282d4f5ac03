// BMP through the formats interface: the header check's verdict as a code, the
// reader's pixels, the 24-bit writer.

#include <string>

#include "formats/BmpHeaderCheck.h"
#include "formats/BmpRowSources.h"
#include "formats/Codecs.h"
#include "image/RgbImage.h"
#include "platform/File.h"

namespace {

FormatCode CodeOf(BmpVerdict verdict) {
    switch (verdict) {
        case BmpVerdict::Accepted: return FormatCode::Ok;
        case BmpVerdict::CannotOpen: return FormatCode::CannotOpen;
        case BmpVerdict::ShortFileHeader: return FormatCode::Truncated;
        case BmpVerdict::BadSignature: return FormatCode::UnknownFormat;
        case BmpVerdict::ShortInfoHeader: return FormatCode::Truncated;
        case BmpVerdict::UnsupportedHeaderSize: return FormatCode::Unsupported;
        case BmpVerdict::UnsupportedBitCount: return FormatCode::Unsupported;
        case BmpVerdict::Compressed: return FormatCode::Unsupported;
        case BmpVerdict::BadBitMasks: return FormatCode::Corrupt;
        case BmpVerdict::NegativeWidth: return FormatCode::Corrupt;
        case BmpVerdict::TooLarge: return FormatCode::TooLarge;
        case BmpVerdict::HeightOutOfRange: return FormatCode::Corrupt;
    }
    return FormatCode::Corrupt;
}

// The reader has seen the info header for every verdict past these.
bool HeaderWasRead(BmpVerdict verdict) {
    return verdict != BmpVerdict::CannotOpen && verdict != BmpVerdict::ShortFileHeader &&
           verdict != BmpVerdict::BadSignature && verdict != BmpVerdict::ShortInfoHeader;
}

// When the pixel data ends before what the headers promise, the shortfall in words;
// empty otherwise. RLE data states no length.
std::string Shortfall(const BmpHeaderInfo& header, std::uint64_t fileLength) {
    const std::uint64_t needed = header.pixelBytes;
    const std::uint64_t present = fileLength > header.offBits ? fileLength - header.offBits : 0;
    if (present >= needed) return std::string();
    return "the pixel data ends early: " + std::to_string(present) + " of " + std::to_string(needed) + " bytes";
}

// The verdict on headers already read, with the caller's limits.
FormatResult Verdict(const BmpHeaderInfo& header, CFile& file, const DecodeOptions& options) {
    if (header.verdict != BmpVerdict::Accepted)
        return FormatResult::Failure(CodeOf(header.verdict), DescribeBmpVerdict(header.verdict));
    const std::int64_t height = header.height < 0 ? -std::int64_t{header.height} : header.height;
    if (FormatResult size = CheckPictureSize(header.width, height, options); !size.IsOk()) return size;
    // A stream's length is known only at its end (DataEnded).
    if (options.wholeData && !file.IsSequential()) {
        if (std::string shortfall = Shortfall(header, file.GetLength()); !shortfall.empty())
            return FormatResult::Failure(FormatCode::Truncated, std::move(shortfall));
    }
    return FormatResult::Success();
}

// After the pixels are read: whether whole data was wanted and they ended early. A
// stream ends where reading stopped, which gives the same verdict a file's length
// gives before; a file found shorter than its length said was shortened meanwhile.
FormatResult DataEnded(const BmpHeaderInfo& header, CFile& file, const DecodeOptions& options) {
    if (!options.wholeData) return FormatResult::Success();
    if (file.IsSequential()) {
        if (std::string shortfall = Shortfall(header, file.GetPosition()); !shortfall.empty())
            return FormatResult::Failure(FormatCode::Truncated, std::move(shortfall));
        return FormatResult::Success();
    }
    if (!Shortfall(header, file.GetLength()).empty())
        return FormatResult::Failure(FormatCode::Shortened, "the file was shortened while it was read");
    return FormatResult::Success();
}

class CBmpCodec final : public CImageCodec {
public:
    ImageFormat Format() const override { return ImageFormat::Bmp; }

    FormatResult Inspect(CFile& file, const DecodeOptions& options, ImageFacts& facts) const override {
        const BmpHeaderInfo header = ReadBmpHeaders(file);
        facts.format = ImageFormat::Bmp;
        if (HeaderWasRead(header.verdict)) {
            facts.width = header.width;
            facts.height = header.height;
            facts.bitCount = header.bitCount;
            const std::string compression = BmpCompressionName(header);
            facts.encoding = compression.empty() ? "none" : compression;
        }
        facts.alphaIgnored = header.verdict == BmpVerdict::Accepted && header.alphaIgnored;
        return Verdict(header, file, options);
    }

    FormatResult Decode(CFile& file, const DecodeOptions& options, CRgbImage& image) const override {
        const BmpHeaderInfo header = ReadBmpHeaders(file);
        if (FormatResult verdict = Verdict(header, file, options); !verdict.IsOk()) return verdict;
        image.ReadBmpPixels(file, header);
        return DataEnded(header, file, options);
    }

    FormatResult DecodeBands(CFile& file, const DecodeOptions& options, CBandSink& sink) const override {
        const std::uint64_t start = file.GetPosition();
        const BmpHeaderInfo header = ReadBmpHeaders(file);
        if (FormatResult verdict = Verdict(header, file, options); !verdict.IsOk()) return verdict;
        // RLE codes move anywhere in the picture: those files are read whole.
        if (header.encoding == BmpEncoding::Rle8 || header.encoding == BmpEncoding::Rle4) {
            file.Seek(start);
            return CImageCodec::DecodeBands(file, options, sink);
        }
        ReadBmpBands(file, header, sink);
        return DataEnded(header, file, options);
    }

    FormatResult Encode(CRgbImage& image, const EncodeOptions& /*options*/, CFile& file) const override {
        if (!image.WriteBmp(file))
            return FormatResult::Failure(FormatCode::TooLarge, "the picture is too large for a BMP file");
        return FormatResult::Success();
    }
};

}  // namespace

const CImageCodec& BmpCodec() {
    static const CBmpCodec codec;
    return codec;
}
