// The conversions' byte rule in exact integers, one vector of pixels a step.
//
// Each formula is a sum of bytes times coefficients of three decimals, so its exact
// value is an integer numerator n over 1000: Y is (257 R + 504 G + 98 B + 16000) / 1000.
// The byte rule's double sum lies within 1e-12 of n / 1000, and where n is not a
// multiple of 1000 the value is at least 0.001 from every integer, so truncating the
// double sum there is flooring n / 1000. Where n is a whole multiple the double sum may
// fall just under the integer and truncate one lower: those pixels ("open", about 3 in
// 1000 forward and 1 in 80 backward, where 1164 and 1596 share the factor 4 with 1000)
// are worked again by the double rule itself.
//
// Each 128-bit block of a vector takes four pixels: one lane permute spreads their
// twelve bytes to the blocks, two byte shuffles make 16-bit pairs of them, (first,
// second) channel and (third, 16) forward, (second, third) and (first, 16) backward,
// and one pairwise multiply-add each (pmaddwd on x86) gives the numerators in 32-bit
// lanes, the constant term folded in as 16 times an addend. The quotient is floored
// without a division: floor(n / 1000) = floor(floor(n / 8) / 125), and for
// 0 <= t < 40000, floor(t / 125) = (t x 33555) >> 22: 33555 = (2^22 + 71) / 125, so
// the product over 2^22 is (t + 71 t / 2^22) / 125, and 71 t / 2^22 < 1 cannot carry t
// past the next multiple of 125. The product fits in 31 bits. n is a whole multiple
// where q x 1000 equals it, which the low 16 bits of both tell. Every step is an
// integer operation, so every target gives the same bytes.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "image/YCbCrRows.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <algorithm>
#include <cstring>

#include "image/ColorFormulas.h"
#include "image/YCbCrRows.h"

HWY_BEFORE_NAMESPACE();
namespace talo {
namespace HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

// The rule itself, for the pixels the vector steps leave open.
struct ForwardRule {
    static Rgb Rule(Rgb in) { return RgbToYCbCrPixel(in); }
};
struct InverseRule {
    static Rgb Rule(Rgb in) { return YCbCrToRgbPixel(in); }
};

#if HWY_TARGET == HWY_SCALAR
// Processors without SSSE3 (x86-64's baseline has no byte shuffle) take the rule itself.
template <class Formula>
HWY_INLINE void ConvertRow(std::uint8_t* HWY_RESTRICT row, std::size_t pixels, std::int32_t) {
    for (std::size_t x = 0; x < pixels; ++x, row += 3) {
        const Rgb out = Formula::Rule(Rgb{row[2], row[1], row[0]});
        row[0] = out.blue;
        row[1] = out.green;
        row[2] = out.red;
    }
}
#else
using DU8 = hn::ScalableTag<std::uint8_t>;
using DI16 = hn::Repartition<std::int16_t, DU8>;
using DI32 = hn::Repartition<std::int32_t, DU8>;
using VU8 = hn::Vec<DU8>;
using VI16 = hn::Vec<DI16>;
using VI32 = hn::Vec<DI32>;

constexpr std::uint8_t kZero = 0x80;  // a shuffle index that gives a zero byte

// A pair of 16-bit coefficients, the first for the even lane of each pair.
HWY_INLINE VI16 Pair(std::int16_t even, std::int16_t odd) {
    const std::uint32_t bits = std::uint32_t(std::uint16_t(even)) | (std::uint32_t(std::uint16_t(odd)) << 16);
    return hn::BitCast(DI16(), hn::Set(DI32(), static_cast<std::int32_t>(bits)));
}

// a.even x k.even + a.odd x k.odd + b.even x l.even + b.odd x l.odd, in 32-bit lanes.
HWY_INLINE VI32 Numerator(VI16 a, VI16 k, VI16 b, VI16 l) {
    const DI32 d32;
    VI32 odd = hn::Zero(d32);
    VI32 even = hn::ReorderWidenMulAccumulate(d32, a, k, hn::Zero(d32), odd);
    even = hn::ReorderWidenMulAccumulate(d32, b, l, even, odd);
    return hn::RearrangeToOddPlusEven(even, odd);
}

// floor(n / 1000) where it matters, for -222912 <= n < 512000: exact for 0 <= n < 320000,
// at most zero below (the arithmetic shift floors) and at least 255 from 255000 on,
// which the saturating packs make the bytes 0 and 255. The product fits in 31 bits.
// `open` gains the 16-bit lanes where q x 1000 and n agree in their low 16 bits: where q
// is the exact quotient, n - 1000 q lies within 0..999 and they agree only where n is a
// whole multiple (a 16-bit multiply and compare instead of a 32-bit multiply). Outside
// 0..255999 a lane may be opened for nothing: the rule gives those pixels the same bytes.
HWY_INLINE VI32 Quotient(VI32 n, VI16& open, VI16 thousand) {
    const DI32 d32;
    const DI16 d16;
    const VI32 q = hn::ShiftRight<22>(hn::Mul(hn::ShiftRight<3>(n), hn::Set(d32, 33555)));
    open = hn::Or(open, hn::VecFromMask(d16, hn::Eq(hn::Mul(hn::BitCast(d16, q), thousand), hn::BitCast(d16, n))));
    return q;
}

// The three output channels of a vector of pixels, in stored order, and their open
// lanes.
struct Channels {
    VI32 c0, c1, c2;
    VI16 open;  // in the low half of each 32-bit lane
};

// Two channels of each pixel as a 16-bit pair, and the one left with nothing (the
// constant term's 16 goes beside it): the first two and the third, or the last two and
// the first.
alignas(16) constexpr std::uint8_t kFirstTwo[16] = {0, kZero, 1, kZero, 3, kZero, 4,  kZero,
                                                    6, kZero, 7, kZero, 9, kZero, 10, kZero};
alignas(16) constexpr std::uint8_t kThird[16] = {2, kZero, kZero, kZero, 5,  kZero, kZero, kZero,
                                                 8, kZero, kZero, kZero, 11, kZero, kZero, kZero};
alignas(16) constexpr std::uint8_t kLastTwo[16] = {1, kZero, 2, kZero, 4,  kZero, 5,  kZero,
                                                   7, kZero, 8, kZero, 10, kZero, 11, kZero};
alignas(16) constexpr std::uint8_t kFirst[16] = {0, kZero, kZero, kZero, 3, kZero, kZero, kZero,
                                                 6, kZero, kZero, kZero, 9, kZero, kZero, kZero};

// Forward from the pairs (blue, green) and (red, 16). Every numerator lies within
// 16000..240000, so every quotient is a byte.
struct Forward : ForwardRule {
    static constexpr const std::uint8_t* kPair = kFirstTwo;
    static constexpr const std::uint8_t* kSingle = kThird;
    HWY_INLINE static Channels Apply(VI16 bg, VI16 r16, VI16 thousand) {
        Channels out{};
        out.open = hn::Zero(DI16());
        out.c2 = Quotient(Numerator(bg, Pair(98, 504), r16, Pair(257, 16000 / 16)), out.open, thousand);      // Y
        out.c1 = Quotient(Numerator(bg, Pair(-71, -368), r16, Pair(439, 128000 / 16)), out.open, thousand);   // Cr
        out.c0 = Quotient(Numerator(bg, Pair(439, -291), r16, Pair(-148, 128000 / 16)), out.open, thousand);  // Cb
        return out;
    }
};

// Inverse from the pairs (Cr, Y) and (Cb, 16): r = 1164 Y + 1596 Cr - 16 x 1164 -
// 128 x 1596, and so on; red, which has no Cb, takes one multiply-add and its constant.
// The numerators run from -222912 to 534355, blue's alone past 511999, so blue's alone
// is held below 256000; the quotient's range and the saturating packs to bytes take
// the place of the rest of a clamp.
struct Inverse : InverseRule {
    static constexpr const std::uint8_t* kPair = kLastTwo;
    static constexpr const std::uint8_t* kSingle = kFirst;
    HWY_INLINE static Channels Apply(VI16 crY, VI16 cb16, VI16 thousand) {
        const DI32 d32;
        Channels out{};
        out.open = hn::Zero(DI16());
        VI32 odd = hn::Zero(d32);
        const VI32 red = hn::RearrangeToOddPlusEven(
            hn::ReorderWidenMulAccumulate(d32, crY, Pair(1596, 1164), hn::Set(d32, -222912), odd), odd);
        out.c2 = Quotient(red, out.open, thousand);
        out.c1 = Quotient(Numerator(crY, Pair(-813, 1164), cb16, Pair(-392, 135616 / 16)), out.open, thousand);
        const VI32 blue = Numerator(crY, Pair(0, 1164), cb16, Pair(2017, -276800 / 16));
        out.c0 = Quotient(hn::Min(blue, hn::Set(d32, 255999)), out.open, thousand);
        return out;
    }
};

// 16-bit lanes to bytes, saturated to 0..255, block by block: each block of the result
// holds a's block and then b's (x86's packuswb).
HWY_INLINE VU8 PackBytes(VI16 a, VI16 b) {
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
    return VU8{_mm512_packus_epi16(a.raw, b.raw)};
#elif HWY_TARGET == HWY_AVX2
    return VU8{_mm256_packus_epi16(a.raw, b.raw)};
#elif HWY_TARGET == HWY_SSSE3 || HWY_TARGET == HWY_SSE4
    return VU8{_mm_packus_epi16(a.raw, b.raw)};
#else
    const DI16 d16;
    const DU8 d8;
    alignas(16) constexpr std::uint8_t kLow[16] = {0,     2,     4,     6,     8,     10,    12,    14,
                                                   kZero, kZero, kZero, kZero, kZero, kZero, kZero, kZero};
    alignas(16) constexpr std::uint8_t kHigh[16] = {kZero, kZero, kZero, kZero, kZero, kZero, kZero, kZero,
                                                    0,     2,     4,     6,     8,     10,    12,    14};
    const auto bytes = [&](VI16 v) { return hn::BitCast(d8, hn::Min(hn::Max(v, hn::Zero(d16)), hn::Set(d16, 255))); };
    return hn::Or(hn::TableLookupBytesOr0(bytes(a), hn::LoadDup128(d8, kLow)),
                  hn::TableLookupBytesOr0(bytes(b), hn::LoadDup128(d8, kHigh)));
#endif
}

// Four pixels' bytes a block, from 12 bytes of each block's 16 on, as 32-bit lanes.
alignas(64) constexpr std::int32_t kSpread[16] = {0, 1, 2, 2, 3, 4, 5, 5, 6, 7, 8, 8, 9, 10, 11, 11};
// Bytes of a block (c0 x 4, c1 x 4, c2 x 4, c2 x 4) back to four stored pixels.
alignas(16) constexpr std::uint8_t kGather[16] = {0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, kZero, kZero, kZero, kZero};
// For vectors of 4, 8 and 16 lanes; the lanes past the pixels' bytes are not stored.
template <std::size_t Lanes>
struct Join;
template <>
struct Join<4> {
    alignas(16) static constexpr std::int32_t kLanes[4] = {0, 1, 2, 0};
};
template <>
struct Join<8> {
    alignas(32) static constexpr std::int32_t kLanes[8] = {0, 1, 2, 4, 5, 6, 0, 0};
};
template <>
struct Join<16> {
    alignas(64) static constexpr std::int32_t kLanes[16] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 0, 0, 0, 0};
};

// Converts the vector's worth of pixels at `at`, reading a whole vector of bytes there
// (a quarter more than the pixels' own) and writing only the pixels' bytes. The bytes
// read are kept in `original`, and the open pixels are returned, one bit a pixel, for
// the caller to give the rule's bytes.
template <class Formula>
HWY_INLINE unsigned ConvertGroup(std::uint8_t* HWY_RESTRICT at, VI16 thousand, std::uint8_t* HWY_RESTRICT original) {
    const DU8 d8;
    const DI16 d16;
    const DI32 d32;
    const hn::Half<DU8> h8;
    const hn::Half<hn::Half<DU8>> q8;
    const VU8 raw = hn::LoadU(d8, at);
    const VU8 spread = hn::BitCast(d8, hn::TableLookupLanes(hn::BitCast(d32, raw), hn::SetTableIndices(d32, kSpread)));
    const VI16 pair = hn::BitCast(d16, hn::TableLookupBytesOr0(spread, hn::LoadDup128(d8, Formula::kPair)));
    const VI16 single = hn::Or(hn::BitCast(d16, hn::TableLookupBytesOr0(spread, hn::LoadDup128(d8, Formula::kSingle))),
                               hn::BitCast(d16, hn::Set(d32, 16 << 16)));
    const Channels c = Formula::Apply(pair, single, thousand);
    const VU8 packed = PackBytes(hn::ReorderDemote2To(d16, c.c0, c.c1), hn::ReorderDemote2To(d16, c.c2, c.c2));
    const VU8 pixels = hn::TableLookupBytesOr0(packed, hn::LoadDup128(d8, kGather));
    const VU8 joined = hn::BitCast(
        d8,
        hn::TableLookupLanes(hn::BitCast(d32, pixels), hn::SetTableIndices(d32, Join<hn::MaxLanes(DI32())>::kLanes)));
    hn::Store(raw, d8, original);
    // Exactly the pixels' bytes: three quarters of a vector, a half and a quarter.
    hn::StoreU(hn::LowerHalf(h8, joined), h8, at);
    hn::StoreU(hn::LowerHalf(q8, hn::UpperHalf(h8, joined)), q8, at + hn::Lanes(h8));
    std::uint8_t bits[8] = {};  // one bit a pixel, at most 16
    hn::StoreMaskBits(d32, hn::Lt(hn::ShiftLeft<16>(hn::BitCast(d32, c.open)), hn::Zero(d32)), bits);
    return unsigned(bits[0]) | (unsigned(bits[1]) << 8);
}

// Gives the open pixels of a group at `at` their bytes by the rule itself, from the
// group's original bytes.
template <class Formula>
HWY_NOINLINE void WorkOpenPixels(const std::uint8_t* original, unsigned open, std::uint8_t* HWY_RESTRICT at) {
    for (; open != 0; open &= open - 1) {
        const std::size_t x = static_cast<std::size_t>(__builtin_ctz(open));
        const std::uint8_t* p = original + 3 * x;
        const Rgb exact = Formula::Rule(Rgb{p[2], p[1], p[0]});
        at[3 * x] = exact.blue;
        at[3 * x + 1] = exact.green;
        at[3 * x + 2] = exact.red;
    }
}

// Groups are converted a run at a time with no branch on their open pixels: each
// group's original bytes go to the next slot of `saved`, which only a group with an
// open pixel keeps, and the kept groups get the rule's bytes once the run is done.
// (A branch for each group mispredicts on noise and made the loop keep its constants
// in memory: a third of the time.)
constexpr std::size_t kRunGroups = 128;

// `thousand` is 1000, an argument so that the compiler keeps one multiply where it
// would otherwise build the constant's product from five shifts and additions.
template <class Formula>
HWY_INLINE void ConvertRow(std::uint8_t* HWY_RESTRICT row, std::size_t pixels, std::int32_t thousand) {
    const std::size_t bytes = hn::Lanes(DU8());
    const std::size_t step = bytes / 4;  // pixels a vector
    const VI16 k = Pair(static_cast<std::int16_t>(thousand), 0);
    HWY_ALIGN std::uint8_t saved[kRunGroups][HWY_MAX_BYTES];
    // The kept groups' open pixels (low half) and their place in the run (high half),
    // one store a group.
    std::uint64_t kept[kRunGroups];
    // A group reads a whole vector of bytes, which must lie inside the row.
    std::size_t groups = 3 * pixels >= bytes ? (3 * pixels - bytes) / (3 * step) + 1 : 0;
    std::size_t x = 0;
    while (groups != 0) {
        const std::size_t run = std::min(groups, kRunGroups);
        std::uint8_t* const start = row + 3 * x;
        std::size_t count = 0;
        for (std::size_t g = 0; g < run; ++g) {
            const unsigned bits = ConvertGroup<Formula>(start + 3 * step * g, k, saved[count]);
            kept[count] = (std::uint64_t(g) << 32) | bits;
            count += bits != 0;
        }
        for (std::size_t i = 0; i < count; ++i) {
            WorkOpenPixels<Formula>(saved[i], unsigned(kept[i]), start + 3 * step * (kept[i] >> 32));
        }
        groups -= run;
        x += run * step;
    }
    // The rest, worked in a copy padded with zeros.
    for (; x < pixels; x += step) {
        const std::size_t count = std::min(step, pixels - x);
        HWY_ALIGN std::uint8_t part[HWY_MAX_BYTES] = {};
        std::memcpy(part, row + 3 * x, 3 * count);
        const unsigned bits = ConvertGroup<Formula>(part, k, saved[0]);
        WorkOpenPixels<Formula>(saved[0], bits, part);
        std::memcpy(row + 3 * x, part, 3 * count);
    }
}
#endif

}  // namespace

#if HWY_TARGET == HWY_SCALAR
void ForwardRow(std::uint8_t* HWY_RESTRICT row, std::size_t pixels, std::int32_t k) {
    ConvertRow<ForwardRule>(row, pixels, k);
}
void InverseRow(std::uint8_t* HWY_RESTRICT row, std::size_t pixels, std::int32_t k) {
    ConvertRow<InverseRule>(row, pixels, k);
}
#else
void ForwardRow(std::uint8_t* HWY_RESTRICT row, std::size_t pixels, std::int32_t k) {
    ConvertRow<Forward>(row, pixels, k);
}
void InverseRow(std::uint8_t* HWY_RESTRICT row, std::size_t pixels, std::int32_t k) {
    ConvertRow<Inverse>(row, pixels, k);
}
#endif

}  // namespace HWY_NAMESPACE
}  // namespace talo
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace talo {

HWY_EXPORT(ForwardRow);
HWY_EXPORT(InverseRow);

void RgbToYCbCrRow(std::uint8_t* row, std::size_t pixels) { HWY_DYNAMIC_DISPATCH(ForwardRow)(row, pixels, 1000); }
void YCbCrToRgbRow(std::uint8_t* row, std::size_t pixels) { HWY_DYNAMIC_DISPATCH(InverseRow)(row, pixels, 1000); }

}  // namespace talo
#endif
