/*
 * Counts a picture's colours while it is decoded in bands. CountImage opens the input and passes a
 * sink to the decoder, which fills one tally per worker; the tallies are added up after decoding
 * succeeds.
 */
#include "cli/ImageCounts.h"

#include <vector>

#include "formats/ImageDispatch.h"

namespace {

// A tally for each worker of the band reader, joined once every band is in.
class CCountingSink final : public CBandSink {
public:
    // Must come before the first Band, which indexes the tallies sized here.
    void Start(std::int32_t width, std::int32_t height, std::size_t workers) override {
        m_width = width;
        m_height = height;
        m_tallies.assign(workers, CChannelTally{});
    }
    void Band(std::size_t worker, const PictureBand& band) override {
        // Each worker adds only to its own tally, so no lock is needed.
        m_tallies[worker].AddRows(band.pixels, band.width, band.stride, band.rows);
    }
    ImageCounts Result() const {
        CChannelTally total;
        for (const CChannelTally& tally : m_tallies) total.Add(tally);
        return {m_width, m_height, total.Counts()};
    }

private:
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::vector<CChannelTally> m_tallies;
};

}  // namespace

FormatResult CountImage(const std::string& path, const InputSpec& request, ImageCounts& result) {
    if (request.type == ImageFormat::Raw && !request.rawSize)
        return FormatResult::Failure(FormatCode::NeedsSize, "a RAW file needs a size (--size WxH)");
    // Declared before file, and so destroyed after it, because file may be opened on these bytes.
    std::vector<std::uint8_t> standardInput;
    CFile file;
    if (FormatResult opened = OpenInputSource(path, request, file, standardInput); !opened.IsOk()) return opened;
    CCountingSink sink;
    const FormatResult read = DecodeImageBands(file, InputNameFor(path), request.type, DecodeOptionsFor(request), sink);
    // On failure the caller's result stays untouched.
    if (read.IsOk()) result = sink.Result();
    return read;
}
