#pragma once
// CPicturePyramid: the picture at half, a quarter, an eighth ... of its size, each
// level the 2 x 2 mean of the one above (an odd last row or column is its own pair).
// A view that shows the picture shrunk draws from the level just larger than the
// shown size, so an averaging paint reads at most a few pixels per screen pixel
// however large the picture is.

#include <cstdint>
#include <memory>
#include <vector>

#include "image/RgbImage.h"

class CPicturePyramid {
public:
    // Levels down to the first whose longer side is at most kSmallestSide, for pictures
    // of at least kMinPixels: a smaller one is averaged fast enough as it is.
    static constexpr int kSmallestSide = 256;
    static constexpr std::int64_t kMinPixels = std::int64_t{4} << 20;

    // Builds every level from the picture; may run on any thread, and splits large
    // levels over the cores.
    void Build(const CRgbImage& picture);
    void Clear() { m_levels.clear(); }

    // The image to draw when the picture is shown at deviceScale device pixels per
    // picture pixel: the smallest level that still has at least that many pixels, or
    // the picture itself (nullptr) above deviceScale 1/2.
    const CRgbImage* LevelFor(double deviceScale) const;
    int GetLevelCount() const { return static_cast<int>(m_levels.size()); }

private:
    std::vector<std::unique_ptr<CRgbImage>> m_levels;  // half size first
};
