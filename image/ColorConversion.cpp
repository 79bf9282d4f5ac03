#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/ParallelRows.h"
#include "image/YCbCrRowsAvx512.h"
#include "image/ColorFormulas.h"
#include "image/RgbImage.h"
#include "image/VectorClones.h"

namespace {

// The forward rule computed in exact integers, at the speed of single-precision vectors.
//
// Each formula is a sum of integers times coefficients of three decimals, so its exact
// value is an integer numerator over 1000: Y is (257 R + 504 G + 98 B + 16000) / 1000.
// The byte rule's double sum lies within 1e-12 of that value, and a numerator that is
// not a multiple of 1000 puts the value at least 0.001 from every integer, so there
// truncating the double sum is flooring the exact value. Numerators stay below 2^20 in
// magnitude, so single precision holds them exactly, and numerator x 0.001f floors to
// the right quotient: 0.001f exceeds 1/1000 by 5e-8 relative, which keeps a positive
// whole quotient from falling below itself and moves a fractional one by less than
// 2e-4, far inside the 0.001 to the next integer.
//
// Only a numerator that is a multiple of 1000 leaves the answer open: there the
// double sum may come to just under the integer and truncate one lower. Such pixels
// (about 3 in 1000 of all colours) are worked out again by the double rule itself.
//
// This is the loop for processors without AVX-512, which take the inverse by the
// double rule in vector lanes: in plain C++ for the vectoriser, the inverse's integer
// formulation (clamp and range test besides) came out slower than its double lanes.
// With AVX-512 both directions take the integer formulation in
// image/YCbCrRowsAvx512.cpp.
constexpr std::size_t kBlockPixels = 64;

inline std::uint8_t ClampToByte(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

// The numerators' quotient floored, and whether the numerator is a multiple of 1000.
inline int Floor1000(float numerator) { return static_cast<int>(numerator * 0.001f); }
inline bool Whole(float numerator, int quotient) { return numerator == static_cast<float>(quotient) * 1000.0f; }

// One block of pixels, channel by channel: plain loops of one kind each, which the
// vectoriser takes whole.
struct Block {
    float c0[kBlockPixels], c1[kBlockPixels], c2[kBlockPixels];  // stored order: blue, green, red
    std::uint8_t out0[kBlockPixels], out1[kBlockPixels], out2[kBlockPixels];
    std::uint8_t open[kBlockPixels];
};

inline void Split(const std::uint8_t* in, std::size_t pixels, Block& k) {
    for (std::size_t x = 0; x < pixels; ++x) {
        k.c0[x] = in[3 * x];
        k.c1[x] = in[3 * x + 1];
        k.c2[x] = in[3 * x + 2];
    }
}

inline void Join(const Block& k, std::size_t pixels, std::uint8_t* out) {
    for (std::size_t x = 0; x < pixels; ++x) {
        out[3 * x] = k.out0[x];
        out[3 * x + 1] = k.out1[x];
        out[3 * x + 2] = k.out2[x];
    }
}

// Fills the block's bytes and marks the pixels whose bytes the double rule has to
// settle.
inline void ForwardBlock(Block& k, std::size_t pixels) {
    for (std::size_t x = 0; x < pixels; ++x) {
        const float b = k.c0[x], g = k.c1[x], r = k.c2[x];
        const float ny = r * 257.0f + g * 504.0f + b * 98.0f + 16000.0f;
        const float ncr = r * 439.0f - g * 368.0f - b * 71.0f + 128000.0f;
        const float ncb = b * 439.0f - r * 148.0f - g * 291.0f + 128000.0f;
        const int y = Floor1000(ny), cr = Floor1000(ncr), cb = Floor1000(ncb);
        // Forward quotients lie within 16 to 239; the clamp only helps the vectoriser.
        k.out0[x] = ClampToByte(cb);
        k.out1[x] = ClampToByte(cr);
        k.out2[x] = ClampToByte(y);
        const int open = int(Whole(ny, y)) | int(Whole(ncr, cr)) | int(Whole(ncb, cb));
        k.open[x] = static_cast<std::uint8_t>(open);
    }
}

// Converts `count` pixels, at most a block: the exact pass into the block, the double
// rule for the open pixels from the row's bytes, still unchanged, then the block back.
// Inlined with the count of a whole block as a constant, the loops have no remainder.
template <void (*Convert)(Block&, std::size_t), talo::Rgb (*Formula)(talo::Rgb)>
[[gnu::always_inline]] inline void ConvertBlock(std::uint8_t* in, std::size_t count, Block& k) {
    Split(in, count, k);
    Convert(k, count);
    // Open pixels are rare: look at eight marks at a time.
    for (std::size_t word = 0; word < kBlockPixels / 8 && 8 * word < count; ++word) {
        std::uint64_t marks;
        std::memcpy(&marks, k.open + 8 * word, sizeof marks);
        if (marks == 0) continue;
        for (std::size_t x = 8 * word; x < std::min(count, 8 * word + 8); ++x) {
            if (k.open[x] == 0) continue;
            const talo::Rgb exact = Formula(talo::Rgb{in[3 * x + 2], in[3 * x + 1], in[3 * x]});
            k.out0[x] = exact.blue;
            k.out1[x] = exact.green;
            k.out2[x] = exact.red;
        }
    }
    Join(k, count, in);
}

template <void (*Convert)(Block&, std::size_t), talo::Rgb (*Formula)(talo::Rgb)>
inline void ConvertRow(std::uint8_t* row, std::size_t pixels) {
    Block k;
    std::size_t start = 0;
    for (; start + kBlockPixels <= pixels; start += kBlockPixels) {
        ConvertBlock<Convert, Formula>(row + 3 * start, kBlockPixels, k);
    }
    if (start < pixels) {
        // Marks past the last pixel stay clear for the eight-at-a-time look.
        std::memset(k.open, 0, sizeof k.open);
        ConvertBlock<Convert, Formula>(row + 3 * start, pixels - start, k);
    }
}

TALO_VECTOR_CLONES [[gnu::flatten]] void ForwardRowGeneric(std::uint8_t* row, std::size_t pixels) {
    ConvertRow<ForwardBlock, talo::RgbToYCbCrPixel>(row, pixels);
}

// Applies a per-pixel formula to the first `pixels` pixels of one stored row, as a plain
// indexed loop over whole pixels that the compiler turns into vector code (this file is
// built with -O3); each lane still computes the formula's own double operations in
// their written order.
template <typename Formula>
inline void ApplyToRow(std::uint8_t* row, std::size_t pixels, Formula formula) {
    for (std::size_t x = 0; x < pixels; ++x) {
        // Stored order is blue, green, red.
        const talo::Rgb out = formula(talo::Rgb{row[3 * x + 2], row[3 * x + 1], row[3 * x]});
        row[3 * x] = out.blue;
        row[3 * x + 1] = out.green;
        row[3 * x + 2] = out.red;
    }
}

TALO_VECTOR_CLONES void InverseRowGeneric(std::uint8_t* row, std::size_t pixels) {
    ApplyToRow(row, pixels, talo::YCbCrToRgbPixel);
}

// Processors with AVX-512 take both directions sixteen pixels at a time in the integer
// formulation (image/YCbCrRowsAvx512.h); the few pixels left at a row's end,
// and other processors, take the loops above.
void ForwardRow(std::uint8_t* row, std::size_t pixels) {
    const std::size_t done = talo::HaveAvx512Rows() ? talo::ForwardRowAvx512(row, pixels) : 0;
    ForwardRowGeneric(row + 3 * done, pixels - done);
}

void InverseRow(std::uint8_t* row, std::size_t pixels) {
    const std::size_t done = talo::HaveAvx512Rows() ? talo::InverseRowAvx512(row, pixels) : 0;
    InverseRowGeneric(row + 3 * done, pixels - done);
}

// Each pixel depends only on its own bytes, so walking the stored rows in memory order,
// or a range of rows per thread, gives the same result as any other order; the row
// padding is left alone.
void ConvertEachRow(CRgbImage& image, void (*convertRow)(std::uint8_t*, std::size_t)) {
    const std::size_t width = static_cast<std::size_t>(image.GetWidth());
    const std::size_t stride = static_cast<std::size_t>(image.GetStride());
    const std::size_t height = static_cast<std::size_t>(image.GetHeight());
    if (width == 0 || height == 0) return;
    std::uint8_t* const pixels = image.GetPixels();
    talo::ForEachRange(height, talo::RangesFor(height, stride), [&](std::size_t, std::size_t begin, std::size_t end) {
        // Rows without padding lie end to end: one call covers them all.
        if (stride == width * 3) {
            convertRow(pixels + begin * stride, width * (end - begin));
            return;
        }
        for (std::size_t row = begin; row < end; ++row) convertRow(pixels + row * stride, width);
    });
}

}  // namespace

void CRgbImage::RgbToYCbCr() { ConvertEachRow(*this, ForwardRow); }

void CRgbImage::YCbCrToRgb() { ConvertEachRow(*this, InverseRow); }
