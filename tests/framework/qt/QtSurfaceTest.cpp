// CQtSurface draws exactly what CMemorySurface draws, pixel for pixel, for stretches,
// clipping and edge cases, and through a scrolled, clipped painter only what is exposed.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdint>
#include <vector>

#include "framework/QtSurface.h"
#include "framework/core/MemorySurface.h"

namespace {

// Each test paints a small bitmap through a CQtSurface onto a QImage and compares the pixels read
// back. The first two take their expected pixels from a CMemorySurface given the same stretch; the
// last two work them out from the bitmap's bytes, as they count in device pixels. Bitmap owns the
// bytes and Stretch() hands out pointers into them, so it must outlive the drawing. The painter is
// ended before the image is read.
constexpr int kSurfaceW = 40;
constexpr int kSurfaceH = 30;
// Matches no pixel of the 7 x 5 bitmap, whose blue values are 10, 40, 70 and so on up to 190,
// never 110. A pixel wrongly painted or wrongly left alone therefore shows.
constexpr RgbColour kFill{90, 100, 110};

// A bottom-up 24-bit bitmap of 7 x 5 with distinct pixels and padded rows.
struct Bitmap {
    BITMAPINFOHEADER info{};
    std::vector<std::uint8_t> bits;

    Bitmap(int width, int height) {
        info.biSize = 40;
        info.biWidth = width;
        info.biHeight = height;
        info.biPlanes = 1;
        info.biBitCount = 24;
        // Rows are padded to a multiple of four bytes: 7 pixels take 21 bytes and become 24, while
        // 8 pixels take 24 and need no padding.
        const int stride = (width * 3 + 3) / 4 * 4;
        bits.assign(static_cast<std::size_t>(stride * height), 0xEE);  // padding shows if read
        // The height is positive, so row 0 in memory is the bottom line of the picture.
        for (int row = 0; row < height; ++row) {
            for (int x = 0; x < width; ++x) {
                std::uint8_t* p = &bits[static_cast<std::size_t>(row * stride + x * 3)];
                // Bytes are in the order blue, green, red. Blue gives away the column and green
                // the row, so a shifted or flipped picture cannot match. At 7 x 5 the values stay
                // between 10 and 200 and do not wrap.
                p[0] = static_cast<std::uint8_t>(10 + x * 30);
                p[1] = static_cast<std::uint8_t>(20 + row * 40);
                p[2] = static_cast<std::uint8_t>(200 - x * 10 - row * 5);
            }
        }
    }

    // The result borrows this object's bits and info. Sizes and positions go in unchecked, so that
    // zero, negative and outside values reach the surface as given.
    DibStretch Stretch(int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) const {
        DibStretch s;
        s.destX = dx, s.destY = dy, s.destWidth = dw, s.destHeight = dh;
        s.srcX = sx, s.srcY = sy, s.srcWidth = sw, s.srcHeight = sh;
        s.bits = bits.data();
        s.info = &info;
        return s;
    }
};

QImage FilledImage() {
    QImage image(kSurfaceW, kSurfaceH, QImage::Format_RGB32);
    image.fill(QColor(kFill.red, kFill.green, kFill.blue));
    return image;
}

RgbColour PixelOf(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return {static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
            static_cast<std::uint8_t>(qBlue(p))};
}

// The first pixel where the two surfaces differ, as text; empty when they agree.
std::string FirstDifference(const CMemorySurface& expected, const QImage& actual) {
    // Goes line by line from the top, so the pixel reported is the leftmost one on the highest
    // differing line.
    for (int y = 0; y < kSurfaceH; ++y) {
        for (int x = 0; x < kSurfaceW; ++x) {
            if (!(PixelOf(actual, x, y) == expected.GetPixel(x, y))) {
                return "pixel " + std::to_string(x) + ", " + std::to_string(y);
            }
        }
    }
    return {};
}

}  // namespace

TEST(QtSurface, DrawsWhatTheMemorySurfaceDraws) {
    const Bitmap bitmap(7, 5);
    struct Case {
        const char* name;
        DibStretch stretch;
    };
    // The clipping cases leave something to see: at 35, 27 on a 40 x 30 surface only 5 columns and
    // 3 rows of the 14 x 10 destination fit. With the source starting at -3 and doubled in size,
    // bitmap column 0 belongs at destination column 6.
    const Case cases[] = {
        {"whole bitmap at its size", bitmap.Stretch(0, 0, 7, 5, 0, 0, 7, 5)},
        {"at its size, moved", bitmap.Stretch(11, 13, 7, 5, 0, 0, 7, 5)},
        {"enlarged three times", bitmap.Stretch(2, 1, 21, 15, 0, 0, 7, 5)},
        {"shrunk", bitmap.Stretch(0, 0, 3, 2, 0, 0, 7, 5)},
        {"stretched unevenly", bitmap.Stretch(1, 2, 30, 4, 0, 0, 7, 5)},
        {"part of the bitmap", bitmap.Stretch(5, 5, 9, 6, 2, 1, 3, 2)},
        {"hanging off the top left", bitmap.Stretch(-4, -3, 14, 10, 0, 0, 7, 5)},
        {"hanging off the bottom right", bitmap.Stretch(35, 27, 14, 10, 0, 0, 7, 5)},
        {"source partly outside the bitmap", bitmap.Stretch(0, 0, 20, 20, -3, -2, 10, 10)},
        {"entirely off the surface", bitmap.Stretch(50, 0, 7, 5, 0, 0, 7, 5)},
        {"zero width", bitmap.Stretch(0, 0, 0, 5, 0, 0, 7, 5)},
        {"negative height", bitmap.Stretch(0, 0, 7, -5, 0, 0, 7, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemorySurface expected(kSurfaceW, kSurfaceH, kFill);
        const int expectedResult = expected.StretchDib(c.stretch);

        QImage actual = FilledImage();
        QPainter painter(&actual);
        CQtSurface surface(painter);
        // The return value must agree as well, which matters for the cases that paint nothing.
        EXPECT_EQ(surface.StretchDib(c.stretch), expectedResult);
        painter.end();
        EXPECT_EQ(FirstDifference(expected, actual), "");
    }
}

TEST(QtSurface, AScrolledClippedPainterGetsOnlyTheExposedPart) {
    const Bitmap bitmap(7, 5);
    const DibStretch stretch = bitmap.Stretch(0, 0, 35, 25, 0, 0, 7, 5);
    // Holds the unscrolled drawing, larger than the window so that scrolled positions stay inside
    // it.
    CMemorySurface whole(kSurfaceW + 10, kSurfaceH + 10, kFill);
    whole.StretchDib(stretch);

    const QPoint scroll(6, 4);
    const QRect exposed(3, 2, 12, 9);  // in window pixels
    QImage actual = FilledImage();
    QPainter painter(&actual);
    // Set before the translation, so the rectangle is in window pixels; set afterwards it would
    // move with the scroll.
    painter.setClipRect(exposed);
    painter.translate(-scroll.x(), -scroll.y());
    CQtSurface surface(painter);
    surface.StretchDib(stretch);
    painter.end();

    for (int y = 0; y < kSurfaceH; ++y) {
        for (int x = 0; x < kSurfaceW; ++x) {
            // Window pixel 3, 2 must show drawing pixel 9, 6. The exposed part covers drawing
            // columns 9 to 20 and rows 6 to 14, all inside the 35 x 25 destination, so no fill
            // colour may show there.
            const RgbColour want = exposed.contains(x, y) ? whole.GetPixel(x + scroll.x(), y + scroll.y()) : kFill;
            ASSERT_EQ(PixelOf(actual, x, y), want) << "pixel " << x << ", " << y;
        }
    }
}

// At every device pixel ratio the whole destination is painted, each bitmap pixel as
// one block of device pixels; a scrolled and clipped painter still paints only the
// exposed part, which must reach the far corner of the window.
TEST(QtSurface, EveryDevicePixelOfTheDestinationAtAnyPixelRatio) {
    const Bitmap bitmap(7, 5);
    struct Case {
        const char* name;
        double ratio;
        int zoom;       // destination pixels per bitmap pixel, in logical units
        QPoint scroll;  // logical
    };
    const Case cases[] = {
        {"ratio 1", 1.0, 1, {0, 0}},
        {"ratio 2", 2.0, 1, {0, 0}},
        {"ratio 2, enlarged three times", 2.0, 3, {0, 0}},
        {"ratio 2, scrolled", 2.0, 2, {3, 2}},
        {"ratio 1.5, enlarged twice", 1.5, 2, {0, 0}},
        {"ratio 3", 3.0, 1, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double block = c.ratio * c.zoom;  // device pixels per bitmap pixel
        // Four device pixels more than the destination needs, to catch painting past its edge. At
        // ratio 1.5 and zoom 2 a block is 3 pixels, so the width is 21 + 4 = 25.
        const int deviceW = static_cast<int>(std::lround(7 * block)) + 4;
        const int deviceH = static_cast<int>(std::lround(5 * block)) + 4;
        QImage actual(deviceW, deviceH, QImage::Format_RGB32);
        actual.fill(QColor(kFill.red, kFill.green, kFill.blue));
        actual.setDevicePixelRatio(c.ratio);
        QPainter painter(&actual);
        // The painter works in logical units, so the device size is divided by the ratio; QRectF
        // keeps the fraction, as in 25 / 1.5.
        painter.setClipRect(QRectF(0, 0, deviceW / c.ratio, deviceH / c.ratio));
        painter.translate(-c.scroll.x(), -c.scroll.y());
        CQtSurface surface(painter);
        // The destination starts at the scroll position, which the translation cancels. The
        // picture lands at device pixel 0, 0 in each case, and the expected colours need no scroll
        // term.
        surface.StretchDib(bitmap.Stretch(c.scroll.x(), c.scroll.y(), 7 * c.zoom, 5 * c.zoom, 0, 0, 7, 5));
        painter.end();

        const int stride = (7 * 3 + 3) / 4 * 4;
        for (int y = 0; y < deviceH; ++y) {
            for (int x = 0; x < deviceW; ++x) {
                // Tested at the pixel's centre: with blocks of 3, pixel 2 gives 2.5 / 3 and
                // belongs to column 0, pixel 3 gives 3.5 / 3 and belongs to column 1.
                const int bx = static_cast<int>(std::floor((x + 0.5) / block));
                const int by = static_cast<int>(std::floor((y + 0.5) / block));
                RgbColour want = kFill;
                if (bx < 7 && by < 5) {
                    // Line by counted from the top is memory row 4 - by, as the bitmap is stored
                    // bottom-up.
                    const std::uint8_t* p = &bitmap.bits[static_cast<std::size_t>((4 - by) * stride + bx * 3)];
                    want = {p[2], p[1], p[0]};
                }
                ASSERT_EQ(PixelOf(actual, x, y), want) << "device pixel " << x << ", " << y;
            }
        }
    }
}

// Told to average, a shrunk bitmap gives each device pixel the mean of the bitmap
// area under it; at a pixel ratio of 2 a quarter of the size averages 2 x 2 pixels.
TEST(QtSurface, ShrinkingByAverageGivesTheMeanOfEachCoveredArea) {
    // 8 x 4 bitmap: in each 2 x 2 block the values 0, 40, 80 and 120 added to a base.
    Bitmap bitmap(8, 4);
    const int stride = (8 * 3 + 3) / 4 * 4;
    const auto base = [](int bx, int by) { return 10 * bx + 60 * by; };
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            std::uint8_t* p = &bitmap.bits[static_cast<std::size_t>((3 - y) * stride + x * 3)];
            // The largest value is 30 + 60 + 120 = 210, so nothing wraps in a byte. The mean of a
            // block is its base plus 60, which none of its four pixels has, so picking a single
            // pixel instead of averaging cannot pass.
            const int v = base(x / 2, y / 2) + 40 * ((x % 2) + 2 * (y % 2));
            p[0] = p[1] = static_cast<std::uint8_t>(v);
            // Red runs the other way, so swapped channels would show.
            p[2] = static_cast<std::uint8_t>(255 - v);
        }
    }
    struct Case {
        const char* name;
        double ratio;
        int destW, destH;  // logical
    };
    // Both cases cover the same 4 x 2 device pixels, 2 logical units at ratio 2 being 4 pixels, so
    // one set of expected values serves for both.
    const Case cases[] = {{"half size, ratio 1", 1.0, 4, 2}, {"quarter size, ratio 2", 2.0, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage actual(4, 2, QImage::Format_RGB32);
        actual.setDevicePixelRatio(c.ratio);
        QPainter painter(&actual);
        CQtSurface surface(painter);
        surface.SetShrinkByAverage(true);
        surface.StretchDib(bitmap.Stretch(0, 0, c.destW, c.destH, 0, 0, 8, 4));
        painter.end();
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) {
                // For pixel 1, 1 the base is 70 and the mean 130, which makes red 125.
                const int mean = base(x, y) + 60;  // (0 + 40 + 80 + 120) / 4
                const RgbColour want{static_cast<std::uint8_t>(255 - mean), static_cast<std::uint8_t>(mean),
                                     static_cast<std::uint8_t>(mean)};
                EXPECT_EQ(PixelOf(actual, x, y), want) << "device pixel " << x << ", " << y;
            }
        }
    }
}
