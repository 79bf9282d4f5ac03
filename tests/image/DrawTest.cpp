/*
 * Checks how an image is stretched onto a surface, through CRgbImage::Draw and through direct
 * StretchDIBits calls. Images and expected results are drawn as rows of letters: ImageOf turns
 * letters into pixels, and Picture turns the surface back into letters, both by way of Colour.
 * Surfaces start out in the background colour, so clipped, refused or empty draws show up as dots.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/MemorySurface.h"
#include "image/RgbImage.h"

namespace {

// Source pixels by letter; '.' on a surface means the background was left alone.
RgbColour Colour(char c) {
    // These colours must stay distinct, or Picture could not tell the letters apart. A letter
    // without a case gets the background colour, so a new one needs an entry here and in Picture's
    // list.
    switch (c) {
        case 'a': return {200, 0, 0};
        case 'b': return {0, 200, 0};
        case 'c': return {0, 0, 200};
        case 'd': return {200, 200, 0};
        case 'e': return {0, 200, 200};
        case 'f': return {200, 0, 200};
        case 'g': return {10, 20, 30};
        case 'h': return {40, 50, 60};
        case 'i': return {70, 80, 90};
        default: return {1, 2, 3};  // background
    }
}

// Rows of letters, top row first.
CRgbImage ImageOf(const std::vector<std::string>& rows) {
    // The first row sets the width, so there must be at least one row, and none may be longer than
    // the first.
    CRgbImage image(std::int32_t(rows[0].size()), std::int32_t(rows.size()));
    image.Clear();
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            const RgbColour c = Colour(rows[y][x]);
            image.SetPixel(std::int32_t(x), std::int32_t(y), c.red, c.green, c.blue);
        }
    }
    return image;
}

// A colour that matches no letter stays '?', which no expected picture contains, so a blended or
// damaged pixel fails the comparison.
std::vector<std::string> Picture(const CMemorySurface& surface) {
    const std::string letters = "abcdefghi";
    std::vector<std::string> rows;
    for (int y = 0; y < surface.GetHeight(); ++y) {
        std::string row;
        for (int x = 0; x < surface.GetWidth(); ++x) {
            char found = '?';
            if (surface.GetPixel(x, y) == Colour('.')) found = '.';
            for (const char l : letters) {
                if (surface.GetPixel(x, y) == Colour(l)) found = l;
            }
            row += found;
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(Draw, StretchesTheWholeImageTopRowAtTheTop) {
    struct Case {
        const char* name;
        std::vector<std::string> image;
        int x, y, width, height;
        std::vector<std::string> surface;  // 4 x 4 surface after drawing
    };
    // Scaled results follow the centre of each target pixel. Halving four columns samples at 0.5 *
    // 2 = 1 and 1.5 * 2 = 3, so "efgh" gives "fh". Three onto four samples at 0.375, 1.125, 1.875
    // and 2.625, hence columns 0, 1, 1, 2 and "abbc". Clipping keeps the mapping: drawn at (-1,
    // -2), surface pixel (0, 0) shows source column 1, row 2, which is 'h'. A negative width draws
    // nothing rather than a mirror image.
    const Case cases[] = {
        {"same size at the origin", {"ab", "cd"}, 0, 0, 2, 2, {"ab..", "cd..", "....", "...."}},
        {"moved", {"ab", "cd"}, 1, 2, 2, 2, {"....", "....", ".ab.", ".cd."}},
        {"doubled", {"ab", "cd"}, 0, 0, 4, 4, {"aabb", "aabb", "ccdd", "ccdd"}},
        {"stretched in x only", {"ab", "cd"}, 0, 1, 4, 2, {"....", "aabb", "ccdd", "...."}},
        {"halved: centre samples", {"abcd", "efgh", "ihgf", "edcb"}, 0, 0, 2, 2, {"fh..", "db..", "....", "...."}},
        {"three onto four", {"abc", "def", "ghi"}, 0, 0, 4, 4, {"abbc", "deef", "deef", "ghhi"}},
        {"clipped at the top-left", {"abc", "def", "ghi"}, -1, -2, 3, 3, {"hi..", "....", "....", "...."}},
        {"clipped at the bottom-right", {"ab", "cd"}, 3, 3, 2, 2, {"....", "....", "....", "...a"}},
        {"one pixel filling all", {"g"}, 0, 0, 4, 4, {"gggg", "gggg", "gggg", "gggg"}},
        {"zero-sized rectangle", {"ab", "cd"}, 0, 0, 0, 3, {"....", "....", "....", "...."}},
        {"negative width", {"ab", "cd"}, 3, 0, -2, 2, {"....", "....", "....", "...."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CRgbImage image = ImageOf(c.image);
        CMemorySurface surface(4, 4, Colour('.'));
        image.Draw(&surface, c.x, c.y, c.width, c.height);
        EXPECT_EQ(Picture(surface), c.surface);
    }
}

TEST(Draw, ImagesWithoutPixelsDrawNothing) {
    // The target rectangle is a full 3 x 3, so only the image's lack of pixels can account for an
    // empty result.
    const CRgbImage images[] = {CRgbImage(), CRgbImage(0, 5), CRgbImage(5, 0)};
    for (const auto& image : images) {
        SCOPED_TRACE(std::to_string(image.GetWidth()) + "x" + std::to_string(image.GetHeight()));
        CMemorySurface surface(3, 3, Colour('.'));
        image.Draw(&surface, 0, 0, 3, 3);
        EXPECT_EQ(Picture(surface), (std::vector<std::string>{"...", "...", "..."}));
    }
}

TEST(Draw, OnlyPlainCopiesOfLiteralColoursAreDrawn) {
    const CRgbImage image = ImageOf({"a"});
    struct Case {
        const char* name;
        std::uint32_t usage, rop;
        bool draws;
    };
    const Case cases[] = {
        {"literal colours, plain copy", DIB_RGB_COLORS, SRCCOPY, true},
        {"palette indices", 1, SRCCOPY, false},
        {"another raster operation", DIB_RGB_COLORS, 0x00EE0086, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMemorySurface surface(1, 1, Colour('.'));
        // Called directly because Draw has no parameters for usage or raster operation. The result
        // counts lines, so the one-row image gives 1 when drawn and 0 when refused.
        const int lines =
            StretchDIBits(&surface, 0, 0, 1, 1, 0, 0, 1, 1, image.GetPixels(), &image.GetInfoHeader(), c.usage, c.rop);
        EXPECT_EQ(lines, c.draws ? 1 : 0);
        EXPECT_EQ(surface.GetPixel(0, 0) == Colour('a'), c.draws);
    }
}

TEST(Draw, SourceRectangleCountsRowsFromTheBottom) {
    const CRgbImage image = ImageOf({"abc", "def", "ghi"});
    CMemorySurface surface(2, 2, Colour('.'));
    // Source x 1, y 0 (the bottom row), 2 x 2: the lower-right quarter.
    StretchDIBits(&surface, 0, 0, 2, 2, 1, 0, 2, 2, image.GetPixels(), &image.GetInfoHeader(), DIB_RGB_COLORS, SRCCOPY);
    // Rows 0 and 1 from the bottom are "ghi" and "def", and columns 1 and 2 of them land upright
    // as "ef" over "hi". Counting from the top would have given "bc" over "ef".
    EXPECT_EQ(Picture(surface), (std::vector<std::string>{"ef", "hi"}));
}

}  // namespace
