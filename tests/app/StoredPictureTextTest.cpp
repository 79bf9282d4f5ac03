// The status bar's words for how a picture is stored.

#include <gtest/gtest.h>

#include "app/PictureFile.h"
#include "formats/ImageCodec.h"
#include "formats/ImageFormat.h"

// Feeds DescribeStoredPicture one ImageFacts per table row and compares the whole text: format,
// depth, then the encoding, where "none" adds nothing, code names such as RLE8 and deflate stay as
// they are, and words with a Korean term are replaced, so "progressive, orientation 6" becomes
// "점진적, 방향 6".
TEST(StoredPictureText, FormatDepthAndEncodingInKoreanWords) {
    struct Case {
        const char* name;
        ImageFormat format;
        int bits;
        const char* encoding;
        const char* expected;
    };
    const Case cases[] = {
        {"uncompressed BMP", ImageFormat::Bmp, 24, "none", "BMP 24비트"},
        {"RLE8 BMP keeps its code", ImageFormat::Bmp, 8, "RLE8", "BMP 8비트 RLE8"},
        {"interlaced PNG", ImageFormat::Png, 24, "deflate, interlaced", "PNG 24비트 deflate, 인터레이스"},
        {"turned progressive JPEG", ImageFormat::Jpeg, 24, "progressive, orientation 6", "JPEG 24비트 점진적, 방향 6"},
        {"baseline JPEG", ImageFormat::Jpeg, 8, "baseline", "JPEG 8비트 기본"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageFacts facts;
        facts.format = c.format;
        facts.bitCount = c.bits;
        facts.encoding = c.encoding;
        EXPECT_EQ(DescribeStoredPicture(facts), c.expected);
    }
}
