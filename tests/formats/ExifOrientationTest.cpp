// The EXIF orientation as an APP1 segment's bytes give it, in either byte order, and
// 1 (as stored) for anything that does not state a valid one.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "formats/ExifOrientation.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// "Exif\0\0", a TIFF header of the byte order, and a first IFD with the entries given
// (tag, type, count, value), each written in that order.
Bytes Segment(bool bigEndian, const std::vector<std::array<std::uint32_t, 4>>& entries) {
    Bytes out = {'E', 'x', 'i', 'f', 0, 0};
    const auto u16 = [&](std::uint32_t v) {
        if (bigEndian) out.insert(out.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
        else out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
    };
    const auto u32 = [&](std::uint32_t v) {
        if (bigEndian) u16(v >> 16), u16(v & 0xFFFF);
        else u16(v & 0xFFFF), u16(v >> 16);
    };
    const std::uint8_t order = bigEndian ? 'M' : 'I';
    out.insert(out.end(), {order, order});
    u16(42);
    u32(8);
    u16(static_cast<std::uint32_t>(entries.size()));
    for (const auto& e : entries) {
        u16(e[0]);
        u16(e[1]);
        u32(e[2]);
        u16(e[3]);  // a SHORT value sits in the first two bytes of the field
        u16(0);
    }
    return out;
}

TEST(ExifOrientation, ReadsTheTagInEitherByteOrderAndOneForAnythingElse) {
    Bytes cut = Segment(false, {{0x0100, 3, 1, 640}, {0x0112, 3, 1, 8}});
    cut.resize(cut.size() - 8);  // the file ends inside the orientation's entry
    Bytes notExif = Segment(false, {{0x0112, 3, 1, 6}});
    notExif[0] = 'X';
    struct Case {
        const char* name;
        Bytes segment;
        int orientation;
    };
    const Case cases[] = {
        {"little-endian, 6", Segment(false, {{0x0112, 3, 1, 6}}), 6},
        {"big-endian, 3", Segment(true, {{0x0112, 3, 1, 3}}), 3},
        {"after other tags", Segment(true, {{0x010F, 2, 4, 0}, {0x0110, 2, 4, 0}, {0x0112, 3, 1, 8}}), 8},
        {"no orientation tag", Segment(false, {{0x0100, 3, 1, 640}}), 1},
        {"a value past 8", Segment(false, {{0x0112, 3, 1, 9}}), 1},
        {"a value of 0", Segment(false, {{0x0112, 3, 1, 0}}), 1},
        {"a LONG where a SHORT belongs", Segment(false, {{0x0112, 4, 1, 6}}), 1},
        {"cut inside the entry", cut, 1},
        {"not EXIF", notExif, 1},
        {"empty", Bytes{}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExifOrientation(c.segment), c.orientation);
    }
}

TEST(ExifOrientation, EachOrientationPutsTheCornersWhereViewersShowThem) {
    // A 3 x 2 picture: where its stored top-left (0,0) and top-right (2,0) pixels are shown.
    struct Case {
        int orientation;
        ShownAt topLeft, topRight;
    };
    const Case cases[] = {
        {1, {0, 0}, {2, 0}}, {2, {2, 0}, {0, 0}}, {3, {2, 1}, {0, 1}}, {4, {0, 1}, {2, 1}},
        {5, {0, 0}, {0, 2}}, {6, {1, 0}, {1, 2}}, {7, {1, 2}, {1, 0}}, {8, {0, 2}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        const ShownAt a = ShownPosition(c.orientation, 0, 0, 3, 2);
        const ShownAt b = ShownPosition(c.orientation, 2, 0, 3, 2);
        EXPECT_EQ(a.x, c.topLeft.x);
        EXPECT_EQ(a.y, c.topLeft.y);
        EXPECT_EQ(b.x, c.topRight.x);
        EXPECT_EQ(b.y, c.topRight.y);
    }
}

}  // namespace
