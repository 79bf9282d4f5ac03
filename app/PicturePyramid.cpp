/*
 * Averages a large picture down into a chain of half-size images and picks the one to draw at a
 * given scale. Build makes each level from the one before it, so levels are made in order, while
 * the rows within a level are split into ranges. LevelFor works out an index from the scale alone
 * and so relies on that order.
 */
#include "app/PicturePyramid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/ParallelRows.h"

namespace {

// The 2 x 2 mean of from into to (half its size, rounded up), rows in top-down order.
void Halve(const CRgbImage& from, CRgbImage& to) {
    const std::int32_t w = from.GetWidth(), h = from.GetHeight();
    const std::int32_t hw = to.GetWidth(), hh = to.GetHeight();
    const auto rowOf = [](const CRgbImage& image, std::int32_t topDown) {
        // Rows are stored bottom-up, so top-down row 0 is the last one in memory.
        return image.GetPixels() + std::size_t(image.GetStride()) * std::size_t(image.GetHeight() - 1 - topDown);
    };
    const auto work = [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t y = begin; y < end; ++y) {
            const auto ty = static_cast<std::int32_t>(y);
            const std::uint8_t* a = rowOf(from, 2 * ty);
            // With an odd height the last row pairs with itself: for h = 5, output row 2 averages
            // source rows 4 and min(5, 4) = 4.
            const std::uint8_t* b = rowOf(from, std::min(2 * ty + 1, h - 1));
            std::uint8_t* out = const_cast<std::uint8_t*>(rowOf(to, ty));
            for (std::int32_t x = 0; x < hw; ++x) {
                const std::size_t l = std::size_t(2 * x) * 3;
                const std::size_t r = std::size_t(std::min(2 * x + 1, w - 1)) * 3;
                for (int c = 0; c < 3; ++c) {
                    const unsigned sum = unsigned{a[l + c]} + a[r + c] + b[l + c] + b[r + c];
                    // Adding 2 rounds to nearest: a sum of 7 gives 9 / 4 = 2, where plain division
                    // would give 1.
                    out[std::size_t(x) * 3 + c] = static_cast<std::uint8_t>((sum + 2) / 4);
                }
            }
        }
    };
    const auto rows = static_cast<std::size_t>(hh);
    talo::ForEachRange(rows, talo::RangesFor(rows, std::size_t(from.GetStride()) * 2), work);
}

}  // namespace

void CPicturePyramid::Build(const CRgbImage& picture) {
    m_levels.clear();
    if (std::int64_t{picture.GetWidth()} * picture.GetHeight() < kMinPixels) return;
    const CRgbImage* above = &picture;
    while (std::max(above->GetWidth(), above->GetHeight()) > kSmallestSide) {
        auto level = std::make_unique<CRgbImage>((above->GetWidth() + 1) / 2, (above->GetHeight() + 1) / 2);
        Halve(*above, *level);
        // The vector holds pointers, so this address stays valid when the vector grows.
        above = level.get();
        m_levels.push_back(std::move(level));
    }
}

const CRgbImage* CPicturePyramid::LevelFor(double deviceScale) const {
    // Written as a negation so that a NaN scale also returns nullptr.
    if (!(deviceScale <= 0.5) || m_levels.empty()) return nullptr;
    // Level n has 2^-n of the picture's pixels a side; the one with 2^-n >= deviceScale.
    const int level = static_cast<int>(std::floor(std::log2(1.0 / deviceScale)));
    // The picture itself counts as level 0, hence the - 1. A scale of 0.3 gives floor(1.74) = 1,
    // index 0; 0.25 gives 2, index 1. Smaller scales stop at the last level.
    return m_levels[static_cast<std::size_t>(std::min(level, GetLevelCount()) - 1)].get();
}
