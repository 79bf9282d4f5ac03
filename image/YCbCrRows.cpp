// The conversions' byte rule in exact arithmetic, two vectors of pixels a step.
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
// second) channel and (third, 0) forward, (second, third) and (first, third)
// backward, and pairwise multiply-adds of those (pmaddwd on x86, one or two a
// channel) give the numerators' products in 32-bit lanes.
//
// The quotient is floored without a division, by one float for each numerator
// n = products + constant: x = products x 0.001 + (constant / 1000 + 1024 + 2^-11),
// one multiply-add. Every x from the numerators here (|n| < 535000, products below
// 812000) lies in [512, 2048), and in [1024, 2048) for n >= 0, where a float keeps 13
// bits below the point. The products convert exactly (below 2^24); 0.001 as a float,
// the addend, the product and the sum are each rounded once at most (the product and
// the sum in one rounding where the target fuses them), which puts x within 2.1e-4 of
// n / 1000 + 1024 + 2^-11. For n = 1000 q + f with 0 <= f < 1000 and q >= 0, the exact
// fraction f / 1000 + 2^-11 lies in [0.00048, 0.99949], so x's fraction stays inside
// (0, 1): x truncates to exactly 1024 + q, and x's low 13 bits (its fraction in
// 1/8192ths) are 2..6 where f is 0 and at least 10 elsewhere, so the ten bits above
// the lowest three are zero exactly where n is a whole multiple. Below zero x stays
// under 1024 and truncates to at most 1023: the saturating subtraction of 1024 and the
// packs to bytes make that 0, as they make every q from 256 on 255. Every step is
// exact or rounded once as IEEE arithmetic fixes it, so every target gives the same
// bytes.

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
HWY_INLINE void ConvertRow(std::uint8_t* HWY_RESTRICT row, std::size_t pixels) {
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

// 1024 + floor((products + kConstant) / 1000) by the float x above; `open` keeps the
// least of x's fraction bits above the lowest three over the channels, zero in the
// lanes to open. Below zero or past 255999 a lane may be opened for nothing, which the
// rule gives the same bytes.
template <std::int32_t kConstant, bool kFirst = false>
HWY_INLINE VI32 Quotient(VI32 products, VI32& open) {
    const DI32 d32;
    const hn::Repartition<float, DU8> df;
    constexpr float kAddend = static_cast<float>(1024.0 + 1.0 / 2048 + kConstant / 1000.0);
    const auto x = hn::MulAdd(hn::ConvertTo(df, products), hn::Set(df, 0.001f), hn::Set(df, kAddend));
    const VI32 fraction = hn::And(hn::BitCast(d32, x), hn::Set(d32, 0x1FF8));
    open = kFirst ? fraction : hn::Min(open, fraction);
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
    return VI32{_mm512_cvttps_epi32(x.raw)};
#elif HWY_TARGET == HWY_AVX2
    return VI32{_mm256_cvttps_epi32(x.raw)};
#elif HWY_TARGET == HWY_SSSE3 || HWY_TARGET == HWY_SSE4
    return VI32{_mm_cvttps_epi32(x.raw)};
#else
    return hn::ConvertTo(d32, x);
#endif
}

// The three output channels of a vector of pixels, in stored order, and their open
// lanes.
struct Channels {
    VI32 c0, c1, c2;  // 1024 + q
    VI32 open;        // zero where a channel's numerator is a whole multiple
};

// Channels of each pixel as 16-bit pairs: the first two and the third beside a zero
// forward, the last two and the first with the third backward. The formulas' constant
// terms go into the quotient's addend.
alignas(16) constexpr std::uint8_t kFirstTwo[16] = {0, kZero, 1, kZero, 3, kZero, 4,  kZero,
                                                    6, kZero, 7, kZero, 9, kZero, 10, kZero};
alignas(16) constexpr std::uint8_t kThird[16] = {2, kZero, kZero, kZero, 5,  kZero, kZero, kZero,
                                                 8, kZero, kZero, kZero, 11, kZero, kZero, kZero};
alignas(16) constexpr std::uint8_t kLastTwo[16] = {1, kZero, 2, kZero, 4,  kZero, 5,  kZero,
                                                   7, kZero, 8, kZero, 10, kZero, 11, kZero};
alignas(16) constexpr std::uint8_t kFirstAndThird[16] = {0, kZero, 2, kZero, 3, kZero, 5,  kZero,
                                                         6, kZero, 8, kZero, 9, kZero, 11, kZero};

// Forward from the pairs (blue, green) and (red, 0). Every numerator lies within
// 16000..240000, so every quotient is a byte.
struct Forward : ForwardRule {
    static constexpr const std::uint8_t* kPair = kFirstTwo;
    static constexpr const std::uint8_t* kSingle = kThird;
    HWY_INLINE static Channels Apply(VI16 bg, VI16 r0) {
        Channels out{};
        out.c2 = Quotient<16000, true>(Numerator(bg, Pair(98, 504), r0, Pair(257, 0)), out.open);  // Y
        out.c1 = Quotient<128000>(Numerator(bg, Pair(-71, -368), r0, Pair(439, 0)), out.open);     // Cr
        out.c0 = Quotient<128000>(Numerator(bg, Pair(439, -291), r0, Pair(-148, 0)), out.open);    // Cb
        return out;
    }
};

// Inverse from the pairs (Cr, Y) and (Cb, Y): r = 1164 Y + 1596 Cr - 16 x 1164 -
// 128 x 1596, and so on; red and blue take one multiply-add each, green two.
// The numerators run from -222912 to 534355; the quotient's range and the saturating
// packs to bytes take the place of a clamp.
struct Inverse : InverseRule {
    static constexpr const std::uint8_t* kPair = kLastTwo;
    static constexpr const std::uint8_t* kSingle = kFirstAndThird;
    HWY_INLINE static Channels Apply(VI16 crY, VI16 cbY) {
        const DI32 d32;
        Channels out{};
        VI32 odd = hn::Zero(d32);
        const VI32 red = hn::RearrangeToOddPlusEven(
            hn::ReorderWidenMulAccumulate(d32, crY, Pair(1596, 1164), hn::Zero(d32), odd), odd);
        out.c2 = Quotient<-222912, true>(red, out.open);
        out.c1 = Quotient<135616>(Numerator(crY, Pair(-813, 1164), cbY, Pair(-392, 0)), out.open);
        odd = hn::Zero(d32);
        const VI32 blue = hn::RearrangeToOddPlusEven(
            hn::ReorderWidenMulAccumulate(d32, cbY, Pair(2017, 1164), hn::Zero(d32), odd), odd);
        out.c0 = Quotient<-276800>(blue, out.open);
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
// Bytes of a block (c0 x 4, c1 x 4, then c2 x 4 of the first vector and of the second)
// back to four stored pixels of the first vector and of the second.
alignas(16) constexpr std::uint8_t kGather[16] = {0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, kZero, kZero, kZero, kZero};
alignas(16) constexpr std::uint8_t kGatherSecond[16] = {0,  4, 12, 1,  5,     13,    2,     6,
                                                        14, 3, 7,  15, kZero, kZero, kZero, kZero};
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

// Splits the pixels at `at` into the formula's 16-bit pairs and works their channels.
template <class Formula>
HWY_INLINE Channels ConvertVector(VU8 raw) {
    const DU8 d8;
    const DI16 d16;
    const DI32 d32;
    const VU8 spread = hn::BitCast(d8, hn::TableLookupLanes(hn::BitCast(d32, raw), hn::SetTableIndices(d32, kSpread)));
    const VI16 pair = hn::BitCast(d16, hn::TableLookupBytesOr0(spread, hn::LoadDup128(d8, Formula::kPair)));
    const VI16 single = hn::BitCast(d16, hn::TableLookupBytesOr0(spread, hn::LoadDup128(d8, Formula::kSingle)));
    return Formula::Apply(pair, single);
}

// Stores the four pixels a block of `bytes` picks with `gather`: exactly the pixels'
// bytes, three quarters of a vector, as a half and a quarter.
template <bool kWhole>
HWY_INLINE void StorePixels(VU8 bytes, const std::uint8_t* gather, std::uint8_t* HWY_RESTRICT at) {
    const DU8 d8;
    const DI32 d32;
    const hn::Half<DU8> h8;
    const hn::Half<hn::Half<DU8>> q8;
    const VU8 pixels = hn::TableLookupBytesOr0(bytes, hn::LoadDup128(d8, gather));
    const VU8 joined = hn::BitCast(
        d8,
        hn::TableLookupLanes(hn::BitCast(d32, pixels), hn::SetTableIndices(d32, Join<hn::MaxLanes(DI32())>::kLanes)));
    if (kWhole) {
        hn::StoreU(joined, d8, at);
        return;
    }
    hn::StoreU(hn::LowerHalf(h8, joined), h8, at);
    hn::StoreU(hn::LowerHalf(q8, hn::UpperHalf(h8, joined)), q8, at + hn::Lanes(h8));
}

// The lanes whose channels hold a whole multiple, one bit a lane (at most 16).
HWY_INLINE std::uint64_t OpenLanes(VI32 open) {
    const DI32 d32;
    std::uint8_t bits[8] = {};
    hn::StoreMaskBits(d32, hn::Eq(open, hn::Zero(d32)), bits);
    return std::uint64_t(bits[0]) | (std::uint64_t(bits[1]) << 8);
}

// Converts two vectors' worth of pixels at `at`, the second three quarters of a vector
// on, reading a whole vector of bytes for each (a quarter more than the pixels' own)
// and writing only the pixels' bytes. The bytes read are kept in `original`, side by
// side as they lie in the row, and the pixels to open are returned, one bit a pixel.
template <class Formula>
HWY_INLINE std::uint64_t ConvertPair(std::uint8_t* HWY_RESTRICT at, std::uint8_t* HWY_RESTRICT original) {
    const DU8 d8;
    const DI16 d16;
    const DI32 d32;
    const std::size_t second = 3 * hn::Lanes(d32);
    const VU8 rawA = hn::LoadU(d8, at);
    const VU8 rawB = hn::LoadU(d8, at + second);
    const Channels a = ConvertVector<Formula>(rawA);
    const Channels b = ConvertVector<Formula>(rawB);
    // Blocks of (c0, c1) of each vector and (c2 of the first, c2 of the second), as
    // 16-bit q: 1024 + q fits in 16 bits, and the saturating subtraction makes the
    // quotients below zero 0.
    const VI16 offset = hn::Set(d16, 1024);
    const auto quotients = [&](VI32 x, VI32 y) {
        return hn::BitCast(d16,
                           hn::SaturatedSub(hn::BitCast(hn::RebindToUnsigned<DI16>(), hn::ReorderDemote2To(d16, x, y)),
                                            hn::BitCast(hn::RebindToUnsigned<DI16>(), offset)));
    };
    const VI16 third = quotients(a.c2, b.c2);
    // The first vector's stray quarter falls on the second's pixels, already read and
    // written next.
    StorePixels<true>(PackBytes(quotients(a.c0, a.c1), third), kGather, at);
    StorePixels<false>(PackBytes(quotients(b.c0, b.c1), third), kGatherSecond, at + second);
    hn::Store(rawA, d8, original);
    hn::StoreU(rawB, d8, original + second);
    return OpenLanes(a.open) | (OpenLanes(b.open) << hn::Lanes(d32));
}

// Gives the open pixels of a pair at `at` their bytes by the rule itself, from the
// pair's original bytes.
template <class Formula>
HWY_NOINLINE void WorkOpenPixels(const std::uint8_t* original, std::uint64_t open, std::uint8_t* HWY_RESTRICT at) {
    for (; open != 0; open &= open - 1) {
        const std::size_t x = static_cast<std::size_t>(__builtin_ctzll(open));
        const std::uint8_t* p = original + 3 * x;
        const Rgb exact = Formula::Rule(Rgb{p[2], p[1], p[0]});
        at[3 * x] = exact.blue;
        at[3 * x + 1] = exact.green;
        at[3 * x + 2] = exact.red;
    }
}

// Pairs are converted a run at a time with no branch on their open pixels: each pair's
// original bytes go to the next slot of `saved`, which only a pair with an open pixel
// keeps, and the kept pairs get the rule's bytes once the run is done. (A branch for
// each group mispredicts on noise and made the loop keep its constants in memory: a
// third of the time.)
constexpr std::size_t kRunPairs = 64;

template <class Formula>
HWY_INLINE void ConvertRow(std::uint8_t* HWY_RESTRICT row, std::size_t pixels) {
    const std::size_t bytes = hn::Lanes(DU8());
    const std::size_t step = 2 * bytes / 4;  // pixels a pair
    HWY_ALIGN std::uint8_t saved[kRunPairs][2 * HWY_MAX_BYTES];
    // The kept pairs' open pixels and their place in the run, one store a pair.
    struct Kept {
        std::uint64_t open;
        std::size_t pair;
    } kept[kRunPairs];
    // A pair reads up to a whole vector past its first 3 x step / 2 bytes, which must
    // lie inside the row.
    const std::size_t reach = 3 * step / 2 + bytes;
    std::size_t pairs = 3 * pixels >= reach ? (3 * pixels - reach) / (3 * step) + 1 : 0;
    std::size_t x = 0;
    while (pairs != 0) {
        const std::size_t run = std::min(pairs, kRunPairs);
        std::uint8_t* const start = row + 3 * x;
        std::size_t count = 0;
        for (std::size_t g = 0; g < run; ++g) {
            const std::uint64_t open = ConvertPair<Formula>(start + 3 * step * g, saved[count]);
            kept[count] = Kept{open, g};
            count += open != 0;
        }
        for (std::size_t i = 0; i < count; ++i) {
            WorkOpenPixels<Formula>(saved[i], kept[i].open, start + 3 * step * kept[i].pair);
        }
        pairs -= run;
        x += run * step;
    }
    // The rest, worked in a copy padded with zeros.
    for (; x < pixels; x += step) {
        const std::size_t count = std::min(step, pixels - x);
        HWY_ALIGN std::uint8_t part[2 * HWY_MAX_BYTES] = {};
        std::memcpy(part, row + 3 * x, 3 * count);
        const std::uint64_t open = ConvertPair<Formula>(part, saved[0]);
        WorkOpenPixels<Formula>(saved[0], open, part);
        std::memcpy(row + 3 * x, part, 3 * count);
    }
}
#endif

}  // namespace

#if HWY_TARGET == HWY_SCALAR
void ForwardRow(std::uint8_t* HWY_RESTRICT row, std::size_t pixels) { ConvertRow<ForwardRule>(row, pixels); }
void InverseRow(std::uint8_t* HWY_RESTRICT row, std::size_t pixels) { ConvertRow<InverseRule>(row, pixels); }
#else
void ForwardRow(std::uint8_t* HWY_RESTRICT row, std::size_t pixels) { ConvertRow<Forward>(row, pixels); }
void InverseRow(std::uint8_t* HWY_RESTRICT row, std::size_t pixels) { ConvertRow<Inverse>(row, pixels); }
#endif

}  // namespace HWY_NAMESPACE
}  // namespace talo
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace talo {

HWY_EXPORT(ForwardRow);
HWY_EXPORT(InverseRow);

void RgbToYCbCrRow(std::uint8_t* row, std::size_t pixels) { HWY_DYNAMIC_DISPATCH(ForwardRow)(row, pixels); }
void YCbCrToRgbRow(std::uint8_t* row, std::size_t pixels) { HWY_DYNAMIC_DISPATCH(InverseRow)(row, pixels); }

}  // namespace talo
#endif
