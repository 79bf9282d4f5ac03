// JPEG through libjpeg-turbo's libjpeg interface (jpeglib.h): the file is streamed in
// blocks, never held whole, and each decoded row goes straight into its place in the
// picture's bottom-up BGR buffer (through one row of scratch where the EXIF
// orientation moves pixels, or CMYK needs converting). Grey, YCbCr, CMYK/YCCK,
// baseline and progressive files in; YCbCr out with a quality. libjpeg reports errors
// by a call that must not return: it jumps back (longjmp) to the step that called it,
// and every such step is a small function holding nothing that needs destroying.

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "formats/Codecs.h"
#include "formats/ExifOrientation.h"
#include "image/RgbImage.h"
#include "platform/File.h"

namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;
constexpr std::size_t kBandBytes = 1024 * 1024;  // the rows DecodeBands holds at once
constexpr int kExifMarker = JPEG_APP0 + 1;
constexpr std::size_t kMaxSegmentBytes = 0xFFFF - 2;  // a segment's length field counts itself
// Each scan of a progressive file walks every block of the picture, however few bytes
// it takes: a file of a megabyte could hold tens of thousands and keep the decoder
// busy for minutes. Encoders write about ten; libjpeg-turbo suggests this limit.
constexpr int kMaxScans = 500;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr common) {
    auto* error = reinterpret_cast<ErrorManager*>(common->err);
    (*common->err->format_message)(common, error->message);
    std::longjmp(error->jump, 1);
}

// Warnings (corrupt data libjpeg recovers from) are not printed; the end of the data
// is noticed by the source itself.
void OutputMessage(j_common_ptr /*common*/) {}

// Blocks of the file for the decoder. The file layer's exceptions are kept and thrown
// again once libjpeg has been left.
struct Source {
    jpeg_source_mgr pub{};  // nothing buffered at the start
    CFile* file = nullptr;
    std::unique_ptr<JOCTET[]> block;
    std::exception_ptr error;
    bool endedEarly = false;  // the file ended before the codes did
};

void InitSource(j_decompress_ptr /*info*/) {}

boolean FillInputBuffer(j_decompress_ptr info) {
    auto* source = reinterpret_cast<Source*>(info->src);
    std::size_t got = 0;
    try {
        got = source->file->Read(source->block.get(), kBlockBytes);
    } catch (...) {
        source->error = std::current_exception();
    }
    if (source->error) ERREXIT(info, JERR_FILE_READ);
    if (got == 0) {
        // The file ended inside the codes: an end marker lets libjpeg finish the picture.
        source->endedEarly = true;
        source->block[0] = 0xFF;
        source->block[1] = JPEG_EOI;
        got = 2;
    }
    source->pub.next_input_byte = source->block.get();
    source->pub.bytes_in_buffer = got;
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count) {
    auto* source = reinterpret_cast<Source*>(info->src);
    while (count > 0) {
        if (source->pub.bytes_in_buffer == 0) FillInputBuffer(info);
        const std::size_t step = std::min<std::size_t>(static_cast<std::size_t>(count), source->pub.bytes_in_buffer);
        source->pub.next_input_byte += step;
        source->pub.bytes_in_buffer -= step;
        count -= static_cast<long>(step);
    }
}

void TermSource(j_decompress_ptr /*info*/) {}

// Called by libjpeg as it reads the data; stops a file with more scans than any
// encoder writes.
void WatchScans(j_common_ptr common) {
    const auto* info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->input_scan_number > kMaxScans) {
        auto* error = reinterpret_cast<ErrorManager*>(common->err);
        std::snprintf(error->message, JMSG_LENGTH_MAX, "more than %d scans", kMaxScans);
        std::longjmp(error->jump, 1);
    }
}

// One decompression and all it owns; destroyed whatever way the decoding ends.
struct Decompression {
    jpeg_decompress_struct info{};
    ErrorManager error{};
    Source source;
    jpeg_progress_mgr progress{};
    bool created = false;
    // The first EXIF segment's orientation; the segment is read into a buffer of its
    // own, so that however many segments a file holds, they cost one.
    std::vector<std::uint8_t> segment = std::vector<std::uint8_t>(kMaxSegmentBytes);
    bool sawExif = false;
    int orientation = 1;

    explicit Decompression(CFile& file) {
        info.err = jpeg_std_error(&error.pub);
        error.pub.error_exit = ErrorExit;
        error.pub.output_message = OutputMessage;
        source.file = &file;
        source.block = std::make_unique<JOCTET[]>(kBlockBytes);
        source.pub.init_source = InitSource;
        source.pub.fill_input_buffer = FillInputBuffer;
        source.pub.skip_input_data = SkipInputData;
        source.pub.resync_to_restart = jpeg_resync_to_restart;
        source.pub.term_source = TermSource;
        progress.progress_monitor = WatchScans;
    }
    ~Decompression() {
        if (created) jpeg_destroy_decompress(&info);
    }
    Decompression(const Decompression&) = delete;
    Decompression& operator=(const Decompression&) = delete;
};

// Reads an APP1 segment through the source; the first that holds EXIF data gives the
// orientation. libjpeg would keep every segment it is asked to save, as many as a
// file holds.
boolean ReadExifSegment(j_decompress_ptr info) {
    auto* d = static_cast<Decompression*>(info->client_data);
    jpeg_source_mgr* source = info->src;
    const auto next = [&]() -> std::uint8_t {
        if (source->bytes_in_buffer == 0) (*source->fill_input_buffer)(info);
        --source->bytes_in_buffer;
        return *source->next_input_byte++;
    };
    const unsigned high = next();
    const unsigned length = high << 8 | next();
    if (length < 2) ERREXIT(info, JERR_BAD_LENGTH);
    const std::size_t count = length - 2;
    const bool wanted = !d->sawExif;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t byte = next();
        if (wanted) d->segment[i] = byte;
    }
    constexpr std::uint8_t kExif[] = {'E', 'x', 'i', 'f', 0, 0};
    if (wanted && count >= sizeof kExif && std::equal(std::begin(kExif), std::end(kExif), d->segment.begin())) {
        d->sawExif = true;
        d->orientation = ExifOrientation({d->segment.data(), count});
    }
    return TRUE;
}

// The steps that call into libjpeg; each is false when libjpeg gave up.
bool Create(Decompression& d) {
    if (setjmp(d.error.jump)) return false;
    jpeg_create_decompress(&d.info);
    d.created = true;
    d.info.src = &d.source.pub;
    d.info.progress = &d.progress;
    d.info.client_data = &d;
    jpeg_set_marker_processor(&d.info, kExifMarker, ReadExifSegment);
    return true;
}

bool ReadHeader(Decompression& d) {
    if (setjmp(d.error.jump)) return false;
    return jpeg_read_header(&d.info, TRUE) == JPEG_HEADER_OK;
}

bool Start(Decompression& d) {
    if (setjmp(d.error.jump)) return false;
    return jpeg_start_decompress(&d.info) == TRUE;
}

bool ReadRow(Decompression& d, JSAMPROW row) {
    if (setjmp(d.error.jump)) return false;
    return jpeg_read_scanlines(&d.info, &row, 1) == 1;
}

bool Finish(Decompression& d) {
    if (setjmp(d.error.jump)) return false;
    jpeg_finish_decompress(&d.info);
    return true;
}

// What went wrong once libjpeg has given up: the file layer's error, the end of the
// file, or the library's own message.
FormatResult Failure(const Decompression& d) {
    if (d.source.error) std::rethrow_exception(d.source.error);
    if (d.source.endedEarly) return FormatResult::Failure(FormatCode::Truncated, "the file ends inside the JPEG data");
    if (d.error.pub.msg_code == JERR_OUT_OF_MEMORY) throw std::bad_alloc();
    // A side above libjpeg's 65500 is valid JPEG, only larger than the library reads.
    if (d.error.pub.msg_code == JERR_IMAGE_TOO_BIG)
        return FormatResult::Failure(FormatCode::TooLarge, std::string("JPEG: ") + d.error.message);
    return FormatResult::Failure(FormatCode::Corrupt, std::string("bad JPEG file: ") + d.error.message);
}

bool IsCmyk(const jpeg_decompress_struct& info) {
    return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

// Reads the header and checks the picture's size; Ok leaves the decoder at the frame.
FormatResult OpenHeader(Decompression& d, const DecodeOptions& options, ImageFacts& facts) {
    if (!Create(d) || !ReadHeader(d)) return Failure(d);
    const int orientation = d.orientation;
    const bool swap = SwapsSides(orientation);
    facts.format = ImageFormat::Jpeg;
    facts.width = swap ? d.info.image_height : d.info.image_width;
    facts.height = swap ? d.info.image_width : d.info.image_height;
    facts.bitCount = 8 * d.info.num_components;
    facts.encoding = d.info.progressive_mode ? "progressive" : d.info.arith_code ? "arithmetic" : "baseline";
    if (orientation != 1) facts.encoding += ", orientation " + std::to_string(orientation);
    return CheckPictureSize(*facts.width, *facts.height, options);
}

// Adobe's CMYK files store each ink inverted; the picture shows the paper's colour
// under the inks: 255 - c and 255 - k multiplied, rounded to the nearest.
std::uint8_t InkToLight(unsigned ink, unsigned key) {
    const unsigned value = (255 - ink) * (255 - key) + 127;
    return static_cast<std::uint8_t>(value / 255);
}

// count CMYK pixels as the blue, green and red light they show.
void CmykToBgr(const std::uint8_t* in, std::size_t count, bool inverted, std::uint8_t* out) {
    for (std::size_t x = 0; x < count; ++x, in += 4, out += 3) {
        const auto ink = [&](int i) -> unsigned { return inverted ? 255u - in[i] : in[i]; };
        out[0] = InkToLight(ink(2), ink(3));
        out[1] = InkToLight(ink(1), ink(3));
        out[2] = InkToLight(ink(0), ink(3));
    }
}

class CJpegCodec final : public CImageCodec {
public:
    ImageFormat Format() const override { return ImageFormat::Jpeg; }

    FormatResult Inspect(CFile& file, const DecodeOptions& options, ImageFacts& facts) const override {
        Decompression d(file);
        return OpenHeader(d, options, facts);
    }

    FormatResult Decode(CFile& file, const DecodeOptions& options, CRgbImage& image) const override {
        Decompression d(file);
        ImageFacts facts;
        if (FormatResult opened = OpenHeader(d, options, facts); !opened.IsOk()) return opened;
        const int orientation = d.orientation;
        const bool cmyk = IsCmyk(d.info);
        // The same DCT and upsampling as libjpeg's defaults, so the pixels match other
        // programs on the same library; only the output order is the buffer's.
        d.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
        if (!Start(d)) return Failure(d);
        const std::int64_t width = d.info.output_width;
        const std::int64_t height = d.info.output_height;
        const bool verify = options.verifyOnly;
        image.Create(static_cast<std::int32_t>(*facts.width), verify ? 1 : static_cast<std::int32_t>(*facts.height));
        const std::size_t stride = static_cast<std::size_t>(image.GetStride());
        const std::int64_t shownHeight = image.GetHeight();
        const auto shownPixel = [&](std::int64_t x, std::int64_t y) {
            const ShownAt at = ShownPosition(orientation, x, y, width, height);
            const std::size_t row = verify ? 0 : static_cast<std::size_t>(shownHeight - 1 - at.y);
            return image.GetPixels() + row * stride + static_cast<std::size_t>(at.x) * 3;
        };
        const bool direct = orientation == 1 && !cmyk;
        std::vector<std::uint8_t> scratch(direct ? 0 : static_cast<std::size_t>(width) * d.info.output_components);
        const bool inverted = d.info.saw_Adobe_marker;
        for (std::int64_t y = 0; y < height; ++y) {
            if (direct) {
                if (!ReadRow(d, shownPixel(0, y))) return Failure(d);
                continue;
            }
            if (!ReadRow(d, scratch.data())) return Failure(d);
            for (std::int64_t x = 0; x < width; ++x) {
                std::uint8_t* out = shownPixel(x, y);
                if (!cmyk) {
                    const std::uint8_t* in = scratch.data() + x * 3;
                    out[0] = in[0], out[1] = in[1], out[2] = in[2];
                    continue;
                }
                CmykToBgr(scratch.data() + x * 4, 1, inverted, out);
            }
        }
        if (!Finish(d)) return Failure(d);
        if (options.wholeData && d.source.endedEarly)
            return FormatResult::Failure(FormatCode::Truncated, "the file ends inside the JPEG data");
        // The row padding is written out by BMP; it carries nothing.
        const std::size_t rowBytes = static_cast<std::size_t>(image.GetWidth()) * 3;
        for (std::int32_t row = 0; row < image.GetHeight(); ++row) {
            std::uint8_t* p = image.GetPixels() + static_cast<std::size_t>(row) * stride;
            std::fill(p + rowBytes, p + stride, std::uint8_t{0});
        }
        return FormatResult::Success();
    }

    // Rows go a band of about 1 MiB at a time through one buffer, in the order libjpeg
    // gives them: counting needs no orientation, only every pixel once.
    FormatResult DecodeBands(CFile& file, const DecodeOptions& options, CBandSink& sink) const override {
        if (options.verifyOnly) return CImageCodec::DecodeBands(file, options, sink);
        Decompression d(file);
        ImageFacts facts;
        if (FormatResult opened = OpenHeader(d, options, facts); !opened.IsOk()) return opened;
        const bool cmyk = IsCmyk(d.info);
        d.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
        if (!Start(d)) return Failure(d);
        const std::size_t width = d.info.output_width;
        const std::size_t height = d.info.output_height;
        const std::size_t stride = (width * 3 + 3) / 4 * 4;
        const std::size_t bandRows = std::clamp<std::size_t>(kBandBytes / stride, 1, std::max<std::size_t>(height, 1));
        const auto band = std::make_unique_for_overwrite<std::uint8_t[]>(bandRows * stride);
        std::vector<std::uint8_t> scratch(cmyk ? width * 4 : 0);
        sink.Start(static_cast<std::int32_t>(*facts.width), static_cast<std::int32_t>(*facts.height), 1);
        std::size_t rows = 0;
        for (std::size_t y = 0; y < height; ++y) {
            std::uint8_t* out = band.get() + rows * stride;
            if (!ReadRow(d, cmyk ? scratch.data() : out)) return Failure(d);
            if (cmyk) CmykToBgr(scratch.data(), width, d.info.saw_Adobe_marker, out);
            if (++rows == bandRows || y + 1 == height) {
                sink.Band(0, PictureBand{band.get(), stride, width, rows});
                rows = 0;
            }
        }
        if (!Finish(d)) return Failure(d);
        if (options.wholeData && d.source.endedEarly)
            return FormatResult::Failure(FormatCode::Truncated, "the file ends inside the JPEG data");
        return FormatResult::Success();
    }

    FormatResult Encode(CRgbImage& image, const EncodeOptions& options, CFile& file) const override;
};

// Blocks of the encoded file, written to the file as they fill.
struct Destination {
    jpeg_destination_mgr pub{};
    CFile* file = nullptr;
    std::unique_ptr<JOCTET[]> block;
    std::exception_ptr error;
};

void InitDestination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<Destination*>(info->dest);
    destination->pub.next_output_byte = destination->block.get();
    destination->pub.free_in_buffer = kBlockBytes;
}

void WriteBlock(j_compress_ptr info, std::size_t count) {
    auto* destination = reinterpret_cast<Destination*>(info->dest);
    try {
        destination->file->Write(destination->block.get(), count);
    } catch (...) {
        destination->error = std::current_exception();
    }
    if (destination->error) ERREXIT(info, JERR_FILE_WRITE);
}

boolean EmptyOutputBuffer(j_compress_ptr info) {
    WriteBlock(info, kBlockBytes);
    InitDestination(info);
    return TRUE;
}

void TermDestination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<Destination*>(info->dest);
    WriteBlock(info, kBlockBytes - destination->pub.free_in_buffer);
}

struct Compression {
    jpeg_compress_struct info{};
    ErrorManager error{};
    Destination destination;
    bool created = false;

    explicit Compression(CFile& file) {
        info.err = jpeg_std_error(&error.pub);
        error.pub.error_exit = ErrorExit;
        error.pub.output_message = OutputMessage;
        destination.file = &file;
        destination.block = std::make_unique<JOCTET[]>(kBlockBytes);
        destination.pub.init_destination = InitDestination;
        destination.pub.empty_output_buffer = EmptyOutputBuffer;
        destination.pub.term_destination = TermDestination;
    }
    ~Compression() {
        if (created) jpeg_destroy_compress(&info);
    }
    Compression(const Compression&) = delete;
    Compression& operator=(const Compression&) = delete;
};

bool StartCompression(Compression& c, std::uint32_t width, std::uint32_t height, int quality, bool progressive) {
    if (setjmp(c.error.jump)) return false;
    jpeg_create_compress(&c.info);
    c.created = true;
    c.info.dest = &c.destination.pub;
    c.info.image_width = width;
    c.info.image_height = height;
    c.info.input_components = 3;
    c.info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&c.info);
    jpeg_set_quality(&c.info, quality, TRUE);
    if (progressive) jpeg_simple_progression(&c.info);
    jpeg_start_compress(&c.info, TRUE);
    return true;
}

bool WriteRow(Compression& c, JSAMPROW row) {
    if (setjmp(c.error.jump)) return false;
    return jpeg_write_scanlines(&c.info, &row, 1) == 1;
}

bool FinishCompression(Compression& c) {
    if (setjmp(c.error.jump)) return false;
    jpeg_finish_compress(&c.info);
    return true;
}

FormatResult Failure(const Compression& c) {
    if (c.destination.error) std::rethrow_exception(c.destination.error);
    if (c.error.pub.msg_code == JERR_OUT_OF_MEMORY) throw std::bad_alloc();
    return FormatResult::Failure(FormatCode::WriteError, std::string("the JPEG encoder failed: ") + c.error.message);
}

FormatResult CJpegCodec::Encode(CRgbImage& image, const EncodeOptions& options, CFile& file) const {
    const int quality = std::clamp(options.quality, 1, 100);
    Compression c(file);
    const auto width = static_cast<std::uint32_t>(image.GetWidth());
    const auto height = static_cast<std::uint32_t>(image.GetHeight());
    if (!StartCompression(c, width, height, quality, options.progressive)) return Failure(c);
    const std::size_t stride = static_cast<std::size_t>(image.GetStride());
    // JPEG rows run top-down; the buffer's bottom-up rows are handed over as they stand.
    for (std::uint32_t y = 0; y < height; ++y) {
        if (!WriteRow(c, image.GetPixels() + static_cast<std::size_t>(height - 1 - y) * stride)) return Failure(c);
    }
    if (!FinishCompression(c)) return Failure(c);
    return FormatResult::Success();
}

}  // namespace

const CImageCodec& JpegCodec() {
    static const CJpegCodec codec;
    return codec;
}
