// Loads, conversions and Clear give the same bytes whatever number of threads they run
// on: one (the plain path), two, odd counts and more threads than ranges, on pictures
// just below, at and well above the size from which a job is split.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ParallelRows.h"
#include "image/RgbImage.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ThreadsOverride.h"

namespace {

const char* const kThreadCounts[] = {"1", "2", "3", "7", "64"};

struct Size {
    std::int32_t width;
    std::int32_t height;
};

// Heights around the split: one row short of two ranges, exactly two, and seven and
// a bit; widths with and without row padding.
std::vector<Size> SizesAroundTheSplit() {
    std::vector<Size> sizes;
    for (const std::int32_t width : {1000, 1001}) {
        const std::size_t stride = (std::size_t(width) * 3 + 3) / 4 * 4;
        const auto rows = static_cast<std::int32_t>(talo::kMinBytesPerThread / stride);
        for (const std::int32_t height : {2 * rows - 1, 2 * rows, 7 * rows + 3}) sizes.push_back({width, height});
    }
    return sizes;
}

std::string Name(const Size& s) { return std::to_string(s.width) + " x " + std::to_string(s.height); }

talo_test::Bytes Noise(std::size_t count, std::uint32_t seed) {
    talo_test::Bytes bytes(count);
    std::uint32_t state = seed;
    for (auto& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<std::uint8_t>(state >> 7);
    }
    return bytes;
}

// A file of the given depth and row order whose pixel data is cut to `keep` of its
// bytes; palettes are noise.
talo_test::Bytes NoiseFile(const Size& size, std::uint16_t bits, bool topDown, double keep) {
    talo_test::Bmp b;
    b.width = size.width;
    b.height = topDown ? -size.height : size.height;
    b.bitCount = bits;
    if (bits <= 8) {
        const talo_test::Bytes colours = Noise(3u << bits, 99);
        for (std::size_t i = 0; i < (1u << bits); ++i)
            b.palette.push_back({colours[3 * i], colours[3 * i + 1], colours[3 * i + 2]});
    }
    const std::size_t rowBytes = (std::size_t(size.width) * bits + 31) / 32 * 4;
    b.pixels = Noise(static_cast<std::size_t>(double(rowBytes * std::size_t(size.height)) * keep), 7);
    return talo_test::BuildBmp(b);
}

talo_test::Bytes BufferOf(const CRgbImage& image) {
    return talo_test::Bytes(image.GetPixels(), image.GetPixels() + image.GetBufferSize());
}

TEST(ThreadCount, LoadsGiveTheSameBytesOnAnyNumberOfThreads) {
    struct Case {
        const char* name;
        std::uint16_t bits;
        bool topDown;
        double keep;  // share of the pixel data the file holds
    };
    const Case cases[] = {
        {"24-bit", 24, false, 1.0},
        {"24-bit, cut short", 24, false, 0.37},
        {"24-bit top-down", 24, true, 0.6},
        {"8-bit", 8, false, 1.0},
        {"8-bit top-down, cut short", 8, true, 0.55},
        {"4-bit, cut short", 4, false, 0.81},
        {"16-bit, cut short", 16, false, 0.7},
        {"32-bit top-down", 32, true, 1.0},
    };
    const talo_test::ScratchDir dir;
    for (const Size& size : SizesAroundTheSplit()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(Name(size) + ", " + c.name);
            const std::string path = dir.Write("noise.bmp", NoiseFile(size, c.bits, c.topDown, c.keep));
            talo_test::Bytes plain;
            {
                const talo_test::ThreadsOverride one("1");
                CRgbImage image;
                ASSERT_TRUE(image.LoadBmp(path.c_str()));
                plain = BufferOf(image);
            }
            for (const char* threads : kThreadCounts) {
                SCOPED_TRACE(std::string(threads) + " threads");
                const talo_test::ThreadsOverride count(threads);
                // A kept buffer full of other bytes must end up the same as a fresh one.
                CRgbImage image(size.width, size.height);
                std::memset(image.GetPixels(), 0x5A, image.GetBufferSize());
                ASSERT_TRUE(image.LoadBmp(path.c_str()));
                ASSERT_EQ(image.GetWidth(), size.width);
                ASSERT_EQ(image.GetHeight(), size.height);
                EXPECT_TRUE(BufferOf(image) == plain);
            }
        }
    }
}

TEST(ThreadCount, ConversionsAndClearGiveTheSameBytesOnAnyNumberOfThreads) {
    struct Case {
        const char* name;
        void (*apply)(CRgbImage&);
    };
    const Case cases[] = {
        {"RgbToYCbCr", [](CRgbImage& image) { image.RgbToYCbCr(); }},
        {"YCbCrToRgb", [](CRgbImage& image) { image.YCbCrToRgb(); }},
        {"Clear", [](CRgbImage& image) { image.Clear(); }},
    };
    for (const Size& size : SizesAroundTheSplit()) {
        CRgbImage source(size.width, size.height);
        const talo_test::Bytes noise = Noise(source.GetBufferSize(), 3);
        std::memcpy(source.GetPixels(), noise.data(), noise.size());
        for (const Case& c : cases) {
            SCOPED_TRACE(Name(size) + ", " + c.name);
            CRgbImage plain = source;
            {
                const talo_test::ThreadsOverride one("1");
                c.apply(plain);
            }
            for (const char* threads : kThreadCounts) {
                SCOPED_TRACE(std::string(threads) + " threads");
                const talo_test::ThreadsOverride count(threads);
                CRgbImage image = source;
                c.apply(image);
                EXPECT_TRUE(BufferOf(image) == BufferOf(plain));
            }
        }
    }
}

}  // namespace
