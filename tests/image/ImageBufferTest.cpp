#include <gtest/gtest.h>

#include "image/RgbImage.h"

namespace {

TEST(ImageBuffer, StrideFollowsWidth) {
    struct Case {
        std::int32_t width;
        std::int32_t stride;
    };
    const Case cases[] = {{0, 0}, {1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {256, 768}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        CRgbImage image(c.width, 2);
        EXPECT_EQ(image.GetStride(), c.stride);
        EXPECT_EQ(image.GetBufferSize(), std::size_t(c.stride) * 2);
    }
}

}  // namespace
