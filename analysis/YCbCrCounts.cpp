#include "analysis/YCbCrCounts.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "analysis/Histogram.h"
#include "platform/ParallelRows.h"

namespace {

// A band of at most this many bytes is converted and counted at a time: small enough
// to stay in the cache and to keep the conversion and the count on the band's thread.
constexpr std::size_t kBandBytes = std::size_t{1} << 20;

// Converts and counts the region's top-down rows [begin, end), a band at a time.
void CountRows(const CRgbImage& source, const PixelRegion& region, std::size_t begin, std::size_t end,
               CChannelTally& tally) {
    const std::size_t rowBytes = static_cast<std::size_t>(region.width) * 3;
    const std::size_t bandRows = std::max<std::size_t>(1, kBandBytes / rowBytes);
    CRgbImage band;
    for (std::size_t top = begin; top < end; top += bandRows) {
        const std::size_t rows = std::min(bandRows, end - top);
        band.Create(region.width, static_cast<std::int32_t>(rows));
        for (std::size_t r = 0; r < rows; ++r) {
            // Top-down row y is stored row height - 1 - y, in the picture and the band alike.
            const std::size_t y = static_cast<std::size_t>(region.y) + top + r;
            const std::size_t from = static_cast<std::size_t>(source.GetHeight()) - 1 - y;
            const std::uint8_t* in = source.GetPixels() + from * static_cast<std::size_t>(source.GetStride()) +
                                     static_cast<std::size_t>(region.x) * 3;
            std::uint8_t* out = band.GetPixels() + (rows - 1 - r) * static_cast<std::size_t>(band.GetStride());
            std::memcpy(out, in, rowBytes);
        }
        band.RgbToYCbCr();
        tally.AddRows(band.GetPixels(), static_cast<std::size_t>(region.width),
                      static_cast<std::size_t>(band.GetStride()), rows);
    }
}

}  // namespace

YCbCrCounts CountYCbCr(const CRgbImage& source, const PixelRegion& wanted) {
    const PixelRegion region = ClipRegion(wanted, source.GetWidth(), source.GetHeight());
    CChannelTally tally;
    if (!region.Empty()) {
        const std::size_t rows = static_cast<std::size_t>(region.height);
        const std::size_t ranges = talo::RangesFor(rows, static_cast<std::size_t>(region.width) * 3);
        std::vector<CChannelTally> partial(ranges);
        talo::ForEachRange(rows, ranges, [&](std::size_t index, std::size_t begin, std::size_t end) {
            CountRows(source, region, begin, end, partial[index]);
        });
        for (const CChannelTally& part : partial) tally.Add(part);
    }
    // After the conversion Y, Cr and Cb stand in the red, green and blue bytes.
    const ChannelCounts counts = tally.Counts();
    return {counts.red, counts.blue, counts.green};
}
