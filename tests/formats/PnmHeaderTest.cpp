// The PNM header's text as other programs write it: white space of every kind and
// comments anywhere before the one white-space byte that ends the header, even
// straight after a number (netpbm, ImageMagick and Pillow read all of these).
#include <gtest/gtest.h>

#include <string>

#include "formats/ImageDispatch.h"
#include "image/RgbImage.h"
#include "tests/formats/CodecFiles.h"
#include "tests/support/Pixels.h"

namespace {

TEST(PnmHeader, CommentsAndWhiteSpaceAnywhereBeforeTheSamples) {
    struct Case {
        const char* name;
        std::string text;  // a 2 x 1 grey picture of 'A' and 'B'
    };
    const Case cases[] = {
        {"plain", "P5\n2 1\n255\nAB"},
        {"on one line", "P5 2 1 255 AB"},
        {"tabs and CR LF", "P5\r\n2\t1\r\n255\rAB"},
        {"comment lines between the fields", "P5\n# made by hand\n2 1\n# two\n255\nAB"},
        {"a comment right after the magic", "P5#x\n2 1\n255\nAB"},
        {"a comment right after the width", "P5\n2#x\n1\n255\nAB"},
        {"a comment right after the height", "P5\n2 1#x\n255\nAB"},
        {"a comment ending in CR", "P5\n2 1#x\r255\nAB"},
        // The comment's end of line is the byte that ends the header.
        {"a comment right after the maxval", "P5\n2 1\n255#x\nAB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRgbImage image;
        DecodeOptions options;
        options.wholeData = true;
        const FormatResult result =
            talo_test::DecodeBytes(std::vector<std::uint8_t>(c.text.begin(), c.text.end()), image, options);
        ASSERT_TRUE(result.IsOk()) << result.cause;
        ASSERT_EQ(image.GetWidth(), 2);
        ASSERT_EQ(image.GetHeight(), 1);
        EXPECT_EQ(talo_test::PixelAt(image, 0, 0), (talo_test::Rgb{'A', 'A', 'A'}));
        EXPECT_EQ(talo_test::PixelAt(image, 1, 0), (talo_test::Rgb{'B', 'B', 'B'}));
    }
}

}  // namespace
