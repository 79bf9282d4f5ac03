#include "image/YCbCrRowsAvx512.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// GCC 12 warns inside its own intrinsic headers about the undefined vectors they start
// from; nothing here reads one.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#define TALO_AVX512_ROWS 1
#define TALO_AVX512 __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl")))
#else
#define TALO_AVX512_ROWS 0
#endif

namespace talo {

#if TALO_AVX512_ROWS

namespace {

constexpr std::size_t kGroup = 16;                           // pixels a step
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
    const __m128i lane =
        _mm_setr_epi8(first, z, z, z, char(first + 3), z, z, z, char(first + 6), z, z, z, char(first + 9), z, z, z);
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

// Three vectors of 32-bit lanes back to sixteen stored pixels, each lane clamped to a
// byte by the saturating packs (which take lanes from -32768 to 32767 correctly). The
// packs leave in each 128-bit lane four bytes a channel, which one byte shuffle
// interleaves to four pixels and one permute joins to 48 bytes.
TALO_AVX512 inline void Store(std::uint8_t* out, __m512i c0, __m512i c1, __m512i c2) {
    const __m512i words01 = _mm512_packus_epi32(c0, c1);
    const __m512i words2 = _mm512_packus_epi32(c2, _mm512_setzero_si512());
    const __m512i bytes = _mm512_packus_epi16(words01, words2);
    const char z = static_cast<char>(0x80);
    const __m128i lane = _mm_setr_epi8(0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, z, z, z, z);
    const __m512i pixels = _mm512_shuffle_epi8(bytes, _mm512_broadcast_i32x4(lane));
    const __m512i joined =
        _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 15, 15, 15, 15), pixels);
    // Two stores of exactly the group's bytes, which the next group's load does not meet.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm512_castsi512_si256(joined));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), _mm512_extracti32x4_epi32(joined, 2));
}

// The numerator's quotient by 1000, floored, and in `whole` the lanes whose numerator
// is a multiple of 1000. A negative multiple may floor one lower (numerator x 0.001f
// lies just beyond the quotient) and then not count as whole; such a quotient clamps to
// 0 either way.
TALO_AVX512 inline __m512i Divide(__m512 numerator, __mmask16& whole) {
    const __m512 scaled = _mm512_mul_ps(numerator, _mm512_set1_ps(0.001f));
    const __m512i q = _mm512_cvt_roundps_epi32(scaled, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    const __m512 back = _mm512_mul_ps(_mm512_cvtepi32_ps(q), _mm512_set1_ps(1000.0f));
    whole = _mm512_cmp_ps_mask(numerator, back, _CMP_EQ_OQ);
    return q;
}

// sum + b x kb, and sum + b x kb + offset.
TALO_AVX512 inline __m512 AddTerm(__m512 sum, __m512 b, float kb) {
    return _mm512_add_ps(sum, _mm512_mul_ps(b, _mm512_set1_ps(kb)));
}

TALO_AVX512 inline __m512 AddTerms(__m512 sum, __m512 b, float kb, float offset) {
    return _mm512_add_ps(AddTerm(sum, b, kb), _mm512_set1_ps(offset));
}

TALO_AVX512 inline __m512 Sum3(__m512 a, float ka, __m512 b, float kb, __m512 c, float kc, float offset) {
    __m512 sum = _mm512_add_ps(_mm512_mul_ps(a, _mm512_set1_ps(ka)), _mm512_mul_ps(b, _mm512_set1_ps(kb)));
    sum = _mm512_add_ps(sum, _mm512_mul_ps(c, _mm512_set1_ps(kc)));
    return _mm512_add_ps(sum, _mm512_set1_ps(offset));
}

// The open lanes of an inverse quotient: whole, and from 1 to 255. Below, truncating
// either way gives 0 after the clamp, and above, 255.
TALO_AVX512 inline __mmask16 OpenInverse(__m512i q, __mmask16 whole) {
    const __m512i fromOne = _mm512_sub_epi32(q, _mm512_set1_epi32(1));
    return _mm512_mask_cmple_epu32_mask(whole, fromOne, _mm512_set1_epi32(254));
}

// The byte rule itself for a group in double lanes, eight pixels a half: each product
// and sum rounded to double in the order written, truncated toward zero (the packs then
// clamp). The constants are those of image/ColorFormulas.h, the rule's reference; the
// exhaustive colour test holds the two equal.
struct Doubles {
    __m512d c0, c1, c2;  // stored order: blue, green, red
};

// Half 0 or 1 (pixels 0-7 or 8-15) of a vector of floats, widened to doubles.
TALO_AVX512 inline __m512d Widen(__m512 v, int half) {
    const __m256 part = half == 0 ? _mm512_castps512_ps256(v) : _mm512_extractf32x8_ps(v, 1);
    return _mm512_cvtps_pd(part);
}

TALO_AVX512 inline Doubles Half(const Channels& c, int half) {
    return {Widen(c.c0, half), Widen(c.c1, half), Widen(c.c2, half)};
}

TALO_AVX512 inline __m512d Mul(__m512d v, double k) { return _mm512_mul_pd(v, _mm512_set1_pd(k)); }

TALO_AVX512 inline __m512i Join(__m512d low, __m512d high) {
    return _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvttpd_epi32(low)), _mm512_cvttpd_epi32(high), 1);
}

TALO_AVX512 inline void ForwardByDoubles(const Channels& c, __m512i& y, __m512i& cr, __m512i& cb) {
    __m512d ys[2], crs[2], cbs[2];
    for (int h = 0; h < 2; ++h) {
        const Doubles d = Half(c, h);
        const __m512d r = d.c2, g = d.c1, b = d.c0;
        ys[h] = _mm512_add_pd(_mm512_add_pd(_mm512_add_pd(Mul(r, 0.257), Mul(g, 0.504)), Mul(b, 0.098)),
                              _mm512_set1_pd(16.0));
        crs[h] = _mm512_add_pd(_mm512_sub_pd(_mm512_sub_pd(Mul(r, 0.439), Mul(g, 0.368)), Mul(b, 0.071)),
                               _mm512_set1_pd(128.0));
        cbs[h] = _mm512_add_pd(_mm512_add_pd(_mm512_sub_pd(Mul(r, -0.148), Mul(g, 0.291)), Mul(b, 0.439)),
                               _mm512_set1_pd(128.0));
    }
    y = Join(ys[0], ys[1]);
    cr = Join(crs[0], crs[1]);
    cb = Join(cbs[0], cbs[1]);
}

TALO_AVX512 inline void InverseByDoubles(const Channels& c, __m512i& r, __m512i& g, __m512i& b) {
    __m512d rs[2], gs[2], bs[2];
    for (int h = 0; h < 2; ++h) {
        const Doubles d = Half(c, h);
        // The offsets come off exactly, as the integer differences of the rule.
        const __m512d y = _mm512_sub_pd(d.c2, _mm512_set1_pd(16.0));
        const __m512d cr = _mm512_sub_pd(d.c1, _mm512_set1_pd(128.0));
        const __m512d cb = _mm512_sub_pd(d.c0, _mm512_set1_pd(128.0));
        rs[h] = _mm512_add_pd(Mul(y, 1.164), Mul(cr, 1.596));
        gs[h] = _mm512_sub_pd(_mm512_sub_pd(Mul(y, 1.164), Mul(cr, 0.813)), Mul(cb, 0.392));
        bs[h] = _mm512_add_pd(Mul(y, 1.164), Mul(cb, 2.017));
    }
    r = Join(rs[0], rs[1]);
    g = Join(gs[0], gs[1]);
    b = Join(bs[0], bs[1]);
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
        __m512i y = Divide(Sum3(c.c2, 257.0f, c.c1, 504.0f, c.c0, 98.0f, 16000.0f), wy);
        __m512i cr = Divide(Sum3(c.c2, 439.0f, c.c1, -368.0f, c.c0, -71.0f, 128000.0f), wcr);
        __m512i cb = Divide(Sum3(c.c0, 439.0f, c.c2, -148.0f, c.c1, -291.0f, 128000.0f), wcb);
        // A group with an open pixel (one in twenty on noise) is worked by the rule itself.
        if ((wy | wcr | wcb) != 0) ForwardByDoubles(c, y, cr, cb);
        Store(p, cb, cr, y);
    }
    return x;
}

TALO_AVX512 std::size_t InverseRowAvx512(std::uint8_t* row, std::size_t pixels) {
    std::size_t x = 0;
    for (; x + kGroup <= pixels; x += kGroup) {
        std::uint8_t* const p = row + 3 * x;
        const Channels c = Load(p, 3 * x + kLoadBytes <= 3 * pixels);
        // The offsets 16 and 128 times their coefficients are folded into one integer
        // addend a formula; every partial sum is an integer below 2^24, so single
        // precision computes each exactly, in any order.
        const __m512 y = _mm512_mul_ps(c.c2, _mm512_set1_ps(1164.0f));
        const __m512 cr = c.c1, cb = c.c0;
        __mmask16 wr, wg, wb;
        __m512i r = Divide(AddTerms(y, cr, 1596.0f, -222912.0f), wr);                       // -16 x 1164 - 128 x 1596
        __m512i g = Divide(AddTerms(AddTerm(y, cr, -813.0f), cb, -392.0f, 135616.0f), wg);  // + 128 x (813 + 392)
        __m512i b = Divide(AddTerms(y, cb, 2017.0f, -276800.0f), wb);                       // -16 x 1164 - 128 x 2017
        // A group with an open pixel (about one in five on noise: 1164 and 1596 share the
        // factor 4 with 1000) is worked by the rule itself.
        if ((OpenInverse(r, wr) | OpenInverse(g, wg) | OpenInverse(b, wb)) != 0) InverseByDoubles(c, r, g, b);
        Store(p, b, g, r);
    }
    return x;
}

#else

bool HaveAvx512Rows() { return false; }
std::size_t ForwardRowAvx512(std::uint8_t*, std::size_t) { return 0; }
std::size_t InverseRowAvx512(std::uint8_t*, std::size_t) { return 0; }

#endif

}  // namespace talo
