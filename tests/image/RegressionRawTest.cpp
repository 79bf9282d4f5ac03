// RAW inputs that once broke the reader, each reduced to the bytes that show it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image/RgbImage.h"
#include "tests/support/ScratchDir.h"

namespace {

// A zero-width size with billions of rows is a valid, empty picture; the reader once
// walked every one of those rows (seconds of work for a one-byte file).
TEST(RegressionRaw, ZeroWidthWithBillionsOfRowsIsAnEmptyPicture) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        std::int32_t height;
    };
    const Case cases[] = {
        {"zero_width_2002874881_rows", {0xD3}, 2002874881},
        {"zero_width_int32_max_rows_empty_file", {}, INT32_MAX},
    };
    const talo_test::ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write(std::string(c.name) + ".raw", c.file);
        CRgbImage image(2, 2);
        ASSERT_TRUE(image.LoadRaw(path.c_str(), 0, c.height));
        EXPECT_EQ(image.GetWidth(), 0);
        EXPECT_EQ(image.GetHeight(), c.height);
        EXPECT_EQ(image.GetBufferSize(), 0u);
    }
}

}  // namespace
