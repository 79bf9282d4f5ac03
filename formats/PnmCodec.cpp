// Binary PNM: P5 (grey) and P6 (RGB) with a maxval of 1 to 65535 in, P6 with 255 out.
// Samples become 8 bits the way 16-bit PNG samples do: scaled to the full 16-bit range
// and cut to the high byte (maxval 65535: the high byte itself); 8-bit samples of
// another maxval are scaled to 255 and rounded. Rows are read one at a time.

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "formats/Codecs.h"
#include "image/RgbImage.h"
#include "platform/File.h"

namespace {

// The header's text is short; a comment longer than this is no picture's.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
constexpr std::uint32_t kMaxSample = 65535;
constexpr std::size_t kBlockPixels = 16 * 1024;  // read at once: at most 96 KiB of samples

struct PnmHeader {
    int channels = 0;  // 1 for P5, 3 for P6
    std::uint64_t width = 0, height = 0;
    std::uint32_t maxval = 0;
    std::uint64_t dataOffset = 0;

    std::size_t SampleBytes() const { return maxval > 255 ? 2 : 1; }
    std::uint64_t RowBytes() const { return width * static_cast<std::uint64_t>(channels) * SampleBytes(); }
};

// Bytes of the header, a block at a time, with the count consumed.
class CHeaderReader {
public:
    explicit CHeaderReader(CFile& file) : m_file(file) {}

    // The next byte; -1 at the end of the file or past the header's limit.
    int Next() {
        if (m_consumed >= kMaxHeaderBytes) return -1;
        if (m_at == m_size) {
            m_size = m_file.Read(m_block.data(), m_block.size());
            m_at = 0;
            if (m_size == 0) return -1;
        }
        ++m_consumed;
        return m_block[m_at++];
    }
    std::uint64_t Consumed() const { return m_consumed; }
    bool AtLimit() const { return m_consumed >= kMaxHeaderBytes; }

private:
    CFile& m_file;
    std::array<std::uint8_t, 4096> m_block{};
    std::size_t m_size = 0, m_at = 0;
    std::uint64_t m_consumed = 0;
};

bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The next byte of the header, a comment (from '#' to the end of its line) read as
// the line end that closes it, as netpbm reads one wherever it starts.
int NextOutsideComment(CHeaderReader& reader) {
    int c = reader.Next();
    if (c != '#') return c;
    while (c != '\n' && c != '\r' && c != -1) c = reader.Next();
    return c;
}

// A decimal field after white space and comments; the byte behind it in `after`.
enum class Field { Ok, Ended, Bad };
Field ReadNumber(CHeaderReader& reader, std::uint64_t& value, int& after) {
    int c = NextOutsideComment(reader);
    while (IsSpace(c)) c = NextOutsideComment(reader);
    if (c == -1) return Field::Ended;
    if (c < '0' || c > '9') return Field::Bad;
    value = 0;
    while (c >= '0' && c <= '9') {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > UINT32_MAX) return Field::Bad;
        c = NextOutsideComment(reader);
    }
    after = c;
    return Field::Ok;
}

FormatResult ReadHeader(CFile& file, PnmHeader& header) {
    CHeaderReader reader(file);
    const int p = reader.Next();
    const int kind = reader.Next();
    if (p != 'P' || kind < '1' || kind > '6')
        return FormatResult::Failure(FormatCode::UnknownFormat, "not a PNM file (no P1 to P6 magic)");
    if (kind != '5' && kind != '6')
        return FormatResult::Failure(FormatCode::Unsupported,
                                     "only binary grey (P5) and colour (P6) PNM files are read, not P" +
                                         std::string(1, static_cast<char>(kind)));
    header.channels = kind == '5' ? 1 : 3;
    std::uint64_t fields[3] = {};
    int after = 0;
    for (std::uint64_t& field : fields) {
        const Field read = ReadNumber(reader, field, after);
        if (read == Field::Ended && !reader.AtLimit())
            return FormatResult::Failure(FormatCode::Truncated, "the file ends inside the PNM header");
        if (read != Field::Ok) return FormatResult::Failure(FormatCode::Corrupt, "a PNM header field is not a number");
    }
    // One white-space byte ends the header; the samples follow at once.
    if (after == -1) return FormatResult::Failure(FormatCode::Truncated, "the file ends inside the PNM header");
    if (!IsSpace(after)) return FormatResult::Failure(FormatCode::Corrupt, "a PNM header field is not a number");
    header.width = fields[0];
    header.height = fields[1];
    header.maxval = static_cast<std::uint32_t>(fields[2]);
    if (header.maxval == 0 || header.maxval > kMaxSample)
        return FormatResult::Failure(FormatCode::Corrupt,
                                     "the PNM maxval " + std::to_string(header.maxval) + " is not 1 to 65535");
    header.dataOffset = reader.Consumed();
    return FormatResult::Success();
}

// Truncated when a file of length bytes holds less pixel data than the header states.
FormatResult Shortfall(const PnmHeader& header, std::uint64_t length) {
    const std::uint64_t needed = header.RowBytes() * header.height;
    const std::uint64_t present = length > header.dataOffset ? length - header.dataOffset : 0;
    if (present >= needed) return FormatResult::Success();
    return FormatResult::Failure(FormatCode::Truncated, "the pixel data ends early: " + std::to_string(present) +
                                                            " of " + std::to_string(needed) + " bytes");
}

FormatResult Verdict(CFile& file, const PnmHeader& header, const DecodeOptions& options) {
    if (FormatResult size = CheckPictureSize(static_cast<std::int64_t>(header.width),
                                             static_cast<std::int64_t>(header.height), options);
        !size.IsOk())
        return size;
    // A stream's length is known only at its end (DataEnded).
    if (!options.wholeData || file.IsSequential()) return FormatResult::Success();
    return Shortfall(header, file.GetLength());
}

// After the samples are read, of which the file ended early (ended): the verdict on a
// stream, whose end is where reading stopped, is the one a file's length gives before
// reading; a file found shorter than its length said was shortened meanwhile.
FormatResult DataEnded(CFile& file, const PnmHeader& header, const DecodeOptions& options, bool ended) {
    if (!options.wholeData || !ended) return FormatResult::Success();
    if (file.IsSequential()) return Shortfall(header, file.GetPosition());
    return FormatResult::Failure(FormatCode::Shortened, "the file was shortened while it was read");
}

// A sample of maxval as 8 bits.
std::uint8_t Reduce(std::uint32_t sample, std::uint32_t maxval) {
    if (maxval == 255) return static_cast<std::uint8_t>(sample);
    if (maxval < 256) return static_cast<std::uint8_t>((sample * 255 + maxval / 2) / maxval);
    const std::uint32_t wide = (sample * kMaxSample + maxval / 2) / maxval;
    return static_cast<std::uint8_t>(wide >> 8);
}

class CPnmCodec final : public CImageCodec {
public:
    ImageFormat Format() const override { return ImageFormat::Pnm; }

    FormatResult Inspect(CFile& file, const DecodeOptions& options, ImageFacts& facts) const override {
        PnmHeader header;
        facts.format = ImageFormat::Pnm;
        if (FormatResult read = ReadHeader(file, header); !read.IsOk()) return read;
        facts.width = static_cast<std::int64_t>(header.width);
        facts.height = static_cast<std::int64_t>(header.height);
        facts.bitCount = header.channels * (header.maxval > 255 ? 16 : 8);
        facts.encoding = header.channels == 1 ? "P5" : "P6";
        return Verdict(file, header, options);
    }

    FormatResult Decode(CFile& file, const DecodeOptions& options, CRgbImage& image) const override {
        PnmHeader header;
        if (FormatResult read = ReadHeader(file, header); !read.IsOk()) return read;
        if (FormatResult verdict = Verdict(file, header, options); !verdict.IsOk()) return verdict;
        const auto width = static_cast<std::int32_t>(header.width);
        const auto height = static_cast<std::int32_t>(header.height);
        image.Create(width, options.verifyOnly ? std::min(height, 1) : height);
        // A picture without pixels needs no data, however many empty rows it declares.
        if (width == 0 || height == 0) return FormatResult::Success();
        file.Seek(header.dataOffset);
        const std::size_t stride = static_cast<std::size_t>(image.GetStride());
        const std::size_t sampleBytes = header.SampleBytes();
        const std::size_t pixelBytes = sampleBytes * static_cast<std::size_t>(header.channels);
        // A row is read a block of pixels at a time, so that a very wide picture costs
        // no scratch the size of a row.
        std::vector<std::uint8_t> block(kBlockPixels * pixelBytes);
        bool ended = false;
        for (std::int32_t y = 0; y < height; ++y) {
            const std::size_t place = options.verifyOnly ? 0 : static_cast<std::size_t>(height - 1 - y);
            std::uint8_t* const rowStart = image.GetPixels() + place * stride;
            std::uint8_t* out = rowStart;
            for (std::int32_t first = 0; first < width; first += static_cast<std::int32_t>(kBlockPixels)) {
                const std::size_t pixels = std::min<std::size_t>(kBlockPixels, static_cast<std::size_t>(width - first));
                const std::size_t want = pixels * pixelBytes;
                // Pixels the file does not supply are black, as in a short BMP file.
                const std::size_t got = ended ? 0 : file.Read(block.data(), want);
                if (got < want) {
                    ended = true;
                    std::fill(block.begin() + static_cast<std::ptrdiff_t>(got), block.end(), std::uint8_t{0});
                }
                const std::uint8_t* in = block.data();
                for (std::size_t x = 0; x < pixels; ++x, out += 3) {
                    std::uint8_t rgb[3] = {};
                    for (int c = 0; c < header.channels; ++c, in += sampleBytes) {
                        const std::uint32_t sample = sampleBytes == 2 ? (std::uint32_t{in[0]} << 8 | in[1]) : in[0];
                        if (sample > header.maxval)
                            return FormatResult::Failure(FormatCode::Corrupt, "a PNM sample exceeds the maxval " +
                                                                                  std::to_string(header.maxval));
                        rgb[c] = Reduce(sample, header.maxval);
                    }
                    if (header.channels == 1) rgb[1] = rgb[2] = rgb[0];
                    out[0] = rgb[2];
                    out[1] = rgb[1];
                    out[2] = rgb[0];
                }
            }
            std::fill(out, rowStart + stride, std::uint8_t{0});
        }
        return DataEnded(file, header, options, ended);
    }

    FormatResult Encode(CRgbImage& image, const EncodeOptions& /*options*/, CFile& file) const override {
        const std::int32_t width = image.GetWidth();
        const std::int32_t height = image.GetHeight();
        const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
        file.Write(header.data(), header.size());
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
        const std::size_t stride = static_cast<std::size_t>(image.GetStride());
        std::vector<std::uint8_t> rgb(rowBytes);
        for (std::int32_t y = 0; y < height; ++y) {
            const std::uint8_t* from = image.GetPixels() + static_cast<std::size_t>(height - 1 - y) * stride;
            for (std::size_t x = 0; x < rowBytes; x += 3) {
                rgb[x] = from[x + 2];
                rgb[x + 1] = from[x + 1];
                rgb[x + 2] = from[x];
            }
            file.Write(rgb.data(), rgb.size());
        }
        return FormatResult::Success();
    }
};

}  // namespace

const CImageCodec& PnmCodec() {
    static const CPnmCodec codec;
    return codec;
}
