/*
 * Checks the arithmetic that turns a picture size into a padded 24-bit row stride and a buffer
 * size. Negative sizes and results above the limit come back as an empty optional, not as a
 * wrapped number.
 */
#include <gtest/gtest.h>

#include "image/ImageLimits.h"

namespace {

TEST(ImageLimits, StrideAtTheEdges) {
    struct Case {
        std::int32_t width;
        std::optional<std::int32_t> stride;
    };
    const Case cases[] = {
        {-1, std::nullopt},
        {0, 0},
        {1, 4},
        {4, 12},
        {715827881, 2147483644},  // the widest image whose rows fit 32 bits
        {715827882, std::nullopt},
        {INT32_MAX, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(talo::Stride24(c.width), c.stride);
    }
}

TEST(ImageLimits, BufferAgainstTheReaderLimit) {
    struct Case {
        const char* name;
        std::int32_t width, height;
        std::optional<std::int64_t> bytes;
    };
    // A one-pixel row takes 4 bytes, so 536870911 rows need 2147483644 bytes and pass, while one
    // more row makes 2147483648 and is refused.
    const Case cases[] = {
        {"20,000 x 20,000 fits", 20000, 20000, std::int64_t{60000} * 20000},
        {"3,000,000 x 2,000,000 does not", 3000000, 2000000, std::nullopt},
        {"one-pixel column, largest height", 1, 536870911, 2147483644},
        {"one-pixel column, one row more", 1, 536870912, std::nullopt},
        {"zero width, any height", 0, INT32_MAX, 0},
        {"negative height", 1, -1, std::nullopt},
        {"negative width", -1, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(talo::Buffer24Bytes(c.width, c.height, talo::kMaxReaderImageBytes), c.bytes);
    }
    // Without the limit argument the largest stride times the largest height, about 4.6e18, still
    // fits 64 bits and is returned.
    EXPECT_EQ(talo::Buffer24Bytes(715827881, INT32_MAX), std::int64_t{2147483644} * INT32_MAX);
}

}  // namespace
