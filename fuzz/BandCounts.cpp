/*
 * Decodes the input in bands into a counting sink and compares the channel counts with those of
 * the picture decoded whole. The sink keeps a tally for each worker, so bands may arrive from
 * several threads; Matches adds the tallies up and is called only after the decode has returned
 * successfully.
 */
#include "fuzz/BandCounts.h"

#include <mutex>
#include <vector>

#include "analysis/Histogram.h"
#include "formats/ImageDispatch.h"
#include "image/RgbImage.h"
#include "platform/File.h"

namespace {

class CCountingSink final : public CBandSink {
public:
    void Start(std::int32_t width, std::int32_t height, std::size_t workers) override {
        m_width = width;
        m_height = height;
        // Separate tallies let Band count its rows outside the lock; only the pixel total is
        // shared between workers and needs the mutex.
        m_tallies.assign(workers, CChannelTally{});
        ++m_starts;
    }
    void Band(std::size_t worker, const PictureBand& band) override {
        m_tallies.at(worker).AddRows(band.pixels, band.width, band.stride, band.rows);
        const std::lock_guard lock(m_mutex);
        m_pixels += static_cast<std::int64_t>(band.width * band.rows);
    }
    bool Matches(const CRgbImage& picture) const {
        CChannelTally total;
        for (const CChannelTally& tally : m_tallies) total.Add(tally);
        const ChannelCounts bands = total.Counts(), whole = CountChannels(picture);
        const std::int64_t pixels = std::int64_t{picture.GetWidth()} * picture.GetHeight();
        // Equal counts alone would not show a second Start or swapped dimensions, such as 2 x 3
        // for 3 x 2.
        return m_starts == 1 && m_width == picture.GetWidth() && m_height == picture.GetHeight() &&
               m_pixels == pixels && bands.red == whole.red && bands.green == whole.green && bands.blue == whole.blue;
    }

private:
    std::vector<CChannelTally> m_tallies;
    std::mutex m_mutex;
    std::int64_t m_pixels = 0;
    std::int32_t m_width = 0, m_height = 0;
    int m_starts = 0;
};

}  // namespace

bool BandsCountAsPicture(const std::uint8_t* data, std::size_t size, ImageFormat format, std::int64_t maxPixels,
                         const CRgbImage& picture) {
    CFile file;
    file.OpenBytes(data, size, "input");
    DecodeOptions options;
    options.maxPixels = maxPixels;
    CCountingSink sink;
    if (!DecodeImageBands(file, {}, format, options, sink).IsOk()) return false;
    return sink.Matches(picture);
}
