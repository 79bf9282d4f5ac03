// The bands are worked in rounds, one band a thread; once a round is done its bands are
// written in order and the threads' buffers serve the next round. A thread filters its
// band from the picture itself, with the rows before it where the compressor looks back
// into them, so that no band waits for another.

#include "formats/PngWriter.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/PngRowFilters.h"
#include "platform/ParallelRows.h"

namespace {

using talo_png::FilterSet;
using talo_png::Only;
using talo_png::RowFilter;

constexpr std::size_t kWindowBytes = 32 * 1024;  // deflate's look-back
// What zlib takes in one call (its counts are 32-bit).
constexpr std::size_t kZlibStep = std::size_t{1} << 30;
// A chunk's length must stay below 2^31.
constexpr std::size_t kMaxChunkData = std::size_t{1} << 30;
// The filtered rows all threads may hold at once.
constexpr std::size_t kHeldBytes = std::size_t{64} << 20;

// The zlib strategy, level and row filters of each PNG level, chosen from measurements
// of photos, screenshots, charts and noise (bench/README.md). zlib's run-length strategy
// is several times faster than its default and on photos as small; it looks back one
// byte only, so its bands need no dictionary.
struct Compression {
    int level;
    int strategy;
    FilterSet filters;
    bool looksBack;
};

Compression CompressionOf(PngLevel level) {
    switch (level) {
        case PngLevel::Fast:
            return {1, Z_RLE, Only(RowFilter::None) | Only(RowFilter::Up) | Only(RowFilter::Average), false};
        case PngLevel::Default: return {1, Z_RLE, Only(RowFilter::Average) | Only(RowFilter::Paeth), false};
        case PngLevel::Small: break;
    }
    return {9, Z_FILTERED, talo_png::kEveryFilter, true};
}

// zlib's two header bytes: deflate with a 32 KiB window, the level's class, no dictionary.
std::array<std::uint8_t, 2> ZlibHeader(const Compression& compression) {
    const unsigned cmf = 0x78;
    unsigned levelClass = 3;
    if (compression.level < 2 || compression.strategy >= Z_HUFFMAN_ONLY) levelClass = 0;
    else if (compression.level < 6) levelClass = 1;
    else if (compression.level == 6) levelClass = 2;
    unsigned flg = levelClass << 6;
    flg += 31 - (cmf * 256 + flg) % 31;
    return {static_cast<std::uint8_t>(cmf), static_cast<std::uint8_t>(flg)};
}

void PutBigEndian(std::uint8_t* to, std::uint32_t value) {
    to[0] = static_cast<std::uint8_t>(value >> 24);
    to[1] = static_cast<std::uint8_t>(value >> 16);
    to[2] = static_cast<std::uint8_t>(value >> 8);
    to[3] = static_cast<std::uint8_t>(value);
}

uLong Crc(uLong crc, const std::uint8_t* data, std::size_t length) {
    for (std::size_t done = 0; done < length;) {
        const std::size_t step = std::min(length - done, kZlibStep);
        crc = crc32(crc, data + done, static_cast<uInt>(step));
        done += step;
    }
    return crc;
}

// Writes one chunk (data may be empty).
void WriteChunk(CFile& file, const char type[4], const std::uint8_t* data, std::size_t length) {
    std::uint8_t head[8];
    PutBigEndian(head, static_cast<std::uint32_t>(length));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
    crc = Crc(crc, data, length);
    std::uint8_t tail[4];
    PutBigEndian(tail, static_cast<std::uint32_t>(crc));
    file.Write(head, sizeof head);
    if (length != 0) file.Write(data, length);
    file.Write(tail, sizeof tail);
}

struct CompressorFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct DeflateStream {
    z_stream z{};
    bool open = false;
    ~DeflateStream() {
        if (open) deflateEnd(&z);
    }
};

// The picture's rows as the bands see them: PNG's top-down R, G, B rows.
struct Picture {
    const CRgbImage& image;
    std::size_t height;
    std::size_t rowBytes;  // width * 3

    void RgbRow(std::size_t y, std::uint8_t* to) const {
        const std::uint8_t* from = image.GetPixels() + (height - 1 - y) * static_cast<std::size_t>(image.GetStride());
        for (std::size_t x = 0; x < rowBytes; x += 3) {
            to[x] = from[x + 2];
            to[x + 1] = from[x + 1];
            to[x + 2] = from[x];
        }
    }
};

// One thread's buffers, kept from band to band.
class CBandWorker {
public:
    CBandWorker(std::size_t filteredBytes, std::size_t rowBytes)
        : m_filtered(std::make_unique_for_overwrite<std::uint8_t[]>(filteredBytes)),
          m_rows(std::make_unique_for_overwrite<std::uint8_t[]>(rowBytes * 3)) {}

    // Filters and deflates rows [first, end) into Output(); `last` ends the stream.
    void Compress(const Picture& picture, const Compression& compression, std::size_t first, std::size_t end, bool last,
                  std::size_t lookBackRows, std::size_t reserve) {
        const std::size_t stride = picture.rowBytes + 1;
        const std::size_t from = compression.looksBack ? first - std::min(first, lookBackRows) : first;
        std::uint8_t* current = m_rows.get();
        std::uint8_t* prior = current + picture.rowBytes;
        std::uint8_t* trial = prior + picture.rowBytes;
        if (from == 0) std::memset(prior, 0, picture.rowBytes);
        else picture.RgbRow(from - 1, prior);
        for (std::size_t y = from; y < end; ++y) {
            picture.RgbRow(y, current);
            talo_png::FilterRow(compression.filters, current, prior, picture.rowBytes,
                                m_filtered.get() + (y - from) * stride, trial);
            std::swap(current, prior);
        }
        const std::uint8_t* input = m_filtered.get() + (first - from) * stride;
        m_inputBytes = (end - first) * stride;
        m_adler = adler32(0, nullptr, 0);
        for (std::size_t done = 0; done < m_inputBytes;) {
            const std::size_t step = std::min(m_inputBytes - done, kZlibStep);
            m_adler = adler32(m_adler, input + done, static_cast<uInt>(step));
            done += step;
        }
        const std::size_t before = std::min(kWindowBytes, (first - from) * stride);
        Deflate(compression, input - before, before, input, m_inputBytes, last, reserve);
    }

    // The band's deflate bytes after `reserve` bytes of room (for the zlib header).
    std::vector<std::uint8_t>& Output() { return m_output; }
    std::size_t OutputBytes() const { return m_outputBytes; }
    uLong Adler() const { return m_adler; }
    std::size_t InputBytes() const { return m_inputBytes; }

private:
    void Deflate(const Compression& compression, const std::uint8_t* dictionary, std::size_t dictionaryBytes,
                 const std::uint8_t* input, std::size_t length, bool last, std::size_t reserve) {
        DeflateStream stream;
        // A raw stream: the header and the Adler-32 are the whole file's, written apart.
        int status = deflateInit2(&stream.z, compression.level, Z_DEFLATED, -15, 8, compression.strategy);
        if (status == Z_MEM_ERROR) throw std::bad_alloc();
        if (status != Z_OK) throw CompressorFailure("the compressor did not start");
        stream.open = true;
        if (dictionaryBytes != 0 &&
            deflateSetDictionary(&stream.z, dictionary, static_cast<uInt>(dictionaryBytes)) != Z_OK)
            throw CompressorFailure("the compressor refused its dictionary");
        // Room for all of it at once, and the ending: a sync flush's empty block, or the
        // Adler-32 after the final block.
        const std::size_t room = reserve + deflateBound(&stream.z, length) + 64;
        if (m_output.size() < room) m_output.resize(room);
        const int ending = last ? Z_FINISH : Z_SYNC_FLUSH;
        std::size_t fed = 0;
        std::size_t produced = reserve;
        for (;;) {
            if (stream.z.avail_in == 0 && fed < length) {
                const std::size_t step = std::min(length - fed, kZlibStep);
                stream.z.next_in = const_cast<Bytef*>(input + fed);
                stream.z.avail_in = static_cast<uInt>(step);
                fed += step;
            }
            const int flush = fed < length ? Z_NO_FLUSH : ending;
            if (m_output.size() - produced < 64) m_output.resize(m_output.size() + m_output.size() / 2 + 64);
            stream.z.next_out = m_output.data() + produced;
            stream.z.avail_out = static_cast<uInt>(std::min(m_output.size() - produced, kZlibStep));
            status = deflate(&stream.z, flush);
            produced = static_cast<std::size_t>(stream.z.next_out - m_output.data());
            if (status == Z_STREAM_ERROR) throw CompressorFailure("the compressor failed");
            if (flush != ending) continue;
            if (last ? status == Z_STREAM_END : stream.z.avail_in == 0 && stream.z.avail_out != 0) break;
        }
        m_outputBytes = produced;
    }

    std::unique_ptr<std::uint8_t[]> m_filtered;
    std::unique_ptr<std::uint8_t[]> m_rows;  // this row, the one above, a trial filter's
    std::vector<std::uint8_t> m_output;
    std::size_t m_outputBytes = 0;
    std::size_t m_inputBytes = 0;
    uLong m_adler = 1;
};

void WriteData(CFile& file, const std::uint8_t* data, std::size_t length) {
    for (std::size_t done = 0; done < length;) {
        const std::size_t step = std::min(length - done, kMaxChunkData);
        WriteChunk(file, "IDAT", data + done, step);
        done += step;
    }
}

}  // namespace

FormatResult WritePng(const CRgbImage& image, const PngWriteSettings& settings, CFile& file) {
    const std::size_t width = static_cast<std::size_t>(image.GetWidth());
    const std::size_t height = static_cast<std::size_t>(image.GetHeight());
    const Compression compression = CompressionOf(settings.level);
    const Picture picture{image, height, width * 3};
    const std::size_t stride = picture.rowBytes + 1;  // a filtered row: its type byte, then the bytes
    const std::size_t bandRows =
        std::clamp<std::size_t>(settings.bandRows != 0 ? settings.bandRows : kPngBandBytes / stride, 1, height);
    const std::size_t bands = (height + bandRows - 1) / bandRows;
    const std::size_t lookBackRows = compression.looksBack ? (kWindowBytes + stride - 1) / stride : 0;
    const std::size_t rowsHeld = bandRows + std::min(lookBackRows, height);
    // Sizes: the rows a worker holds, in 64 bits (a picture's width is below 2^31).
    if (rowsHeld > SIZE_MAX / stride) throw std::bad_alloc();
    // Rows wider than a band make bands of one row; so many threads are taken as keep
    // the rows held within kHeldBytes (one thread at least, whatever its row).
    const std::size_t byMemory = std::max<std::size_t>(1, kHeldBytes / (rowsHeld * stride));
    const std::size_t threads = std::clamp<std::size_t>(settings.threads != 0 ? settings.threads : talo::ThreadBudget(),
                                                        1, std::min(bands, byMemory));

    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    file.Write(kSignature, sizeof kSignature);
    std::uint8_t header[13] = {};
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header + 4, static_cast<std::uint32_t>(height));
    header[8] = 8;  // bits a sample
    header[9] = 2;  // RGB; compression, filter method and interlacing all 0
    WriteChunk(file, "IHDR", header, sizeof header);

    const std::array<std::uint8_t, 2> zlibHeader = ZlibHeader(compression);
    std::vector<CBandWorker> workers;
    workers.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) workers.emplace_back(rowsHeld * stride, picture.rowBytes);
    uLong adler = adler32(0, nullptr, 0);
    std::atomic<bool> failed{false};
    std::string cause;
    for (std::size_t round = 0; round < bands; round += threads) {
        const std::size_t count = std::min(threads, bands - round);
        talo::ForEachRange(count, count, [&](std::size_t index, std::size_t, std::size_t) {
            const std::size_t band = round + index;
            const std::size_t first = band * bandRows;
            try {
                workers[index].Compress(picture, compression, first, std::min(height, first + bandRows),
                                        band + 1 == bands, lookBackRows, band == 0 ? zlibHeader.size() : 0);
            } catch (const CompressorFailure& failure) {
                if (!failed.exchange(true)) cause = failure.what();
            }
        });
        if (failed)
            return FormatResult::Failure(FormatCode::WriteError, std::string("the PNG encoder failed: ") + cause);
        for (std::size_t index = 0; index < count; ++index) {
            CBandWorker& worker = workers[index];
            std::vector<std::uint8_t>& out = worker.Output();
            std::size_t end = worker.OutputBytes();
            if (round + index == 0) std::memcpy(out.data(), zlibHeader.data(), zlibHeader.size());
            adler = adler32_combine(adler, worker.Adler(), static_cast<z_off_t>(worker.InputBytes()));
            if (round + index + 1 == bands) {
                if (out.size() < end + 4) out.resize(end + 4);
                PutBigEndian(out.data() + end, static_cast<std::uint32_t>(adler));
                end += 4;
            }
            WriteData(file, out.data(), end);
        }
    }
    WriteChunk(file, "IEND", nullptr, 0);
    return FormatResult::Success();
}
