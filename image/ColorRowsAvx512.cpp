#include "image/ColorRowsAvx512.h"

#include "image/ColorFormulas.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TALO_AVX512_ROWS 1
#define TALO_AVX512 __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl")))
#else
#define TALO_AVX512_ROWS 0
#endif

namespace talo {

#if TALO_AVX512_ROWS

namespace {

constexpr std::size_t kGroup = 16;                      // pixels a step
constexpr __mmask64 kGroupBytes = (__mmask64{1} << 48) - 1;  // their 48 bytes
constexpr std::size_t kLoadBytes = 64;

// Sixteen stored pixels to three vectors of their blue, green and red bytes as floats.
// Each 128-bit lane takes the twelve bytes of four pixels, which a byte shuffle then
// spreads to four 32-bit lanes a channel.
struct Channels {
    __m512 c0, c1, c2;  // stored order: blue, green, red
};

// One channel's bytes of four pixels to 32-bit lanes, in every 128-bit lane.
TALO_AVX512 inline __m512 Spread(__m512i lanes, char first) {
    const char z = static_cast<char>(0x80);
    const __m128i lane = _mm_setr_epi8(first, z, z, z, char(first + 3), z, z, z, char(first + 6), z, z, z,
                                       char(first + 9), z, z, z);
    return _mm512_cvtepi32_ps(_mm512_shuffle_epi8(lanes, _mm512_broadcast_i32x4(lane)));
}

// `whole`: the 64 bytes from in may be read, not only the group's 48. A plain load is
// then used, as a masked one would wait for the store of the previous group to land.
TALO_AVX512 inline Channels Load(const std::uint8_t* in, bool whole) {
    const __m512i raw = whole ? _mm512_loadu_si512(in) : _mm512_maskz_loadu_epi8(kGroupBytes, in);
    const __m512i lanes =
        _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0, 6, 7, 8, 0, 9, 10, 11, 0), raw);
    return {Spread(lanes, 0), Spread(lanes, 1), Spread(lanes, 2)};
}

// Three vectors of byte values (0-255 in 32-bit lanes) back to sixteen stored pixels.
TALO_AVX512 inline void Store(std::uint8_t* out, __m512i b0, __m512i b1, __m512i b2) {
    const __m512i packed = _mm512_or_si512(b0, _mm512_or_si512(_mm512_slli_epi32(b1, 8), _mm512_slli_epi32(b2, 16)));
    const char z = static_cast<char>(0x80);
    const __m128i lane = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, z, z, z, z);
    const __m512i compact = _mm512_shuffle_epi8(packed, _mm512_broadcast_i32x4(lane));
    const __m512i joined = _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15, 15, 15, 15), compact);
    // Two stores of exactly the group's bytes, which the next group's load does not meet.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm512_castsi512_si256(joined));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), _mm512_extracti32x4_epi32(joined, 2));
}

// The numerator's quotient by 1000, floored (the numerator is not negative), and in
// `whole` the lanes whose numerator is a multiple of 1000.
TALO_AVX512 inline __m512i Divide(__m512 numerator, __mmask16& whole) {
    const __m512i q = _mm512_cvttps_epi32(_mm512_mul_ps(numerator, _mm512_set1_ps(0.001f)));
    const __m512 back = _mm512_mul_ps(_mm512_cvtepi32_ps(q), _mm512_set1_ps(1000.0f));
    whole = _mm512_cmp_ps_mask(numerator, back, _CMP_EQ_OQ);
    return q;
}

TALO_AVX512 inline __m512 Sum2(__m512 a, float ka, __m512 b, float kb, float offset) {
    const __m512 sum = _mm512_add_ps(_mm512_mul_ps(a, _mm512_set1_ps(ka)), _mm512_mul_ps(b, _mm512_set1_ps(kb)));
    return _mm512_add_ps(sum, _mm512_set1_ps(offset));
}

TALO_AVX512 inline __m512 Sum3(__m512 a, float ka, __m512 b, float kb, __m512 c, float kc, float offset) {
    __m512 sum = _mm512_add_ps(_mm512_mul_ps(a, _mm512_set1_ps(ka)), _mm512_mul_ps(b, _mm512_set1_ps(kb)));
    sum = _mm512_add_ps(sum, _mm512_mul_ps(c, _mm512_set1_ps(kc)));
    return _mm512_add_ps(sum, _mm512_set1_ps(offset));
}

// Inverse quotients carry this bias, added to every numerator so that none is negative
// and truncation floors.
constexpr float kInverseBias = 300000.0f;
constexpr int kInverseBiasQuotient = 300;

// The open lanes of an inverse quotient: whole, and from 1 to 255 once unbiased. Below,
// truncating either way gives 0 after the clamp, and above, 255.
TALO_AVX512 inline __mmask16 OpenInverse(__m512i q, __mmask16 whole) {
    const __mmask16 notAbove = _mm512_mask_cmple_epi32_mask(whole, q, _mm512_set1_epi32(kInverseBiasQuotient + 255));
    return _mm512_mask_cmpge_epi32_mask(notAbove, q, _mm512_set1_epi32(kInverseBiasQuotient + 1));
}

TALO_AVX512 inline __m512i InverseByte(__m512i q) {
    const __m512i value = _mm512_sub_epi32(q, _mm512_set1_epi32(kInverseBiasQuotient));
    return _mm512_min_epi32(_mm512_max_epi32(value, _mm512_setzero_si512()), _mm512_set1_epi32(255));
}

// Settles the open pixels of a group by the double rule, from bytes not yet overwritten,
// once the group's vector result is stored.
template <Rgb (*Formula)(Rgb)>
void SettleOpen(std::uint8_t* group, const std::uint8_t (&original)[3 * kGroup], unsigned open) {
    for (; open != 0; open &= open - 1) {
        const unsigned x = static_cast<unsigned>(__builtin_ctz(open));
        const Rgb exact = Formula(Rgb{original[3 * x + 2], original[3 * x + 1], original[3 * x]});
        group[3 * x] = exact.blue;
        group[3 * x + 1] = exact.green;
        group[3 * x + 2] = exact.red;
    }
}

template <Rgb (*Formula)(Rgb)>
TALO_AVX512 inline void StoreGroup(std::uint8_t* p, __m512i b0, __m512i b1, __m512i b2, unsigned open) {
    if (open == 0) {
        Store(p, b0, b1, b2);
        return;
    }
    std::uint8_t original[3 * kGroup];
    __builtin_memcpy(original, p, sizeof original);
    Store(p, b0, b1, b2);
    SettleOpen<Formula>(p, original, open);
}

}  // namespace

bool HaveAvx512Rows() {
    static const bool have = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                             __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
    return have;
}

TALO_AVX512 std::size_t ForwardRowAvx512(std::uint8_t* row, std::size_t pixels) {
    std::size_t x = 0;
    for (; x + kGroup <= pixels; x += kGroup) {
        std::uint8_t* const p = row + 3 * x;
        const Channels c = Load(p, 3 * x + kLoadBytes <= 3 * pixels);
        __mmask16 wy, wcr, wcb;
        // Forward quotients lie within 16 to 239: no clamp.
        const __m512i y = Divide(Sum3(c.c2, 257.0f, c.c1, 504.0f, c.c0, 98.0f, 16000.0f), wy);
        const __m512i cr = Divide(Sum3(c.c2, 439.0f, c.c1, -368.0f, c.c0, -71.0f, 128000.0f), wcr);
        const __m512i cb = Divide(Sum3(c.c0, 439.0f, c.c2, -148.0f, c.c1, -291.0f, 128000.0f), wcb);
        StoreGroup<RgbToYCbCrPixel>(p, cb, cr, y, unsigned(wy | wcr | wcb));
    }
    return x;
}

TALO_AVX512 std::size_t InverseRowAvx512(std::uint8_t* row, std::size_t pixels) {
    std::size_t x = 0;
    for (; x + kGroup <= pixels; x += kGroup) {
        std::uint8_t* const p = row + 3 * x;
        const Channels c = Load(p, 3 * x + kLoadBytes <= 3 * pixels);
        const __m512 cb = _mm512_sub_ps(c.c0, _mm512_set1_ps(128.0f));
        const __m512 cr = _mm512_sub_ps(c.c1, _mm512_set1_ps(128.0f));
        const __m512 y = _mm512_sub_ps(c.c2, _mm512_set1_ps(16.0f));
        __mmask16 wr, wg, wb;
        const __m512i r = Divide(Sum2(y, 1164.0f, cr, 1596.0f, kInverseBias), wr);
        const __m512i g = Divide(Sum3(y, 1164.0f, cr, -813.0f, cb, -392.0f, kInverseBias), wg);
        const __m512i b = Divide(Sum2(y, 1164.0f, cb, 2017.0f, kInverseBias), wb);
        const unsigned open = OpenInverse(r, wr) | OpenInverse(g, wg) | OpenInverse(b, wb);
        StoreGroup<YCbCrToRgbPixel>(p, InverseByte(b), InverseByte(g), InverseByte(r), open);
    }
    return x;
}

#else

bool HaveAvx512Rows() { return false; }
std::size_t ForwardRowAvx512(std::uint8_t*, std::size_t) { return 0; }
std::size_t InverseRowAvx512(std::uint8_t*, std::size_t) { return 0; }

#endif

}  // namespace talo
