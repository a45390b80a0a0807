/*
 * Lays one row of premultiplied pixels over another, optionally zeroing the source in the same
 * pass, and tests a run of pixels for content. Both blending entry points go through blendRow,
 * which picks the widest loop the build and processor allow; each loop passes what is left of the
 * row to a narrower one, down to blendOne for single pixels. The paths must round alike, or a
 * pixel's result would depend on its place in the row. No state is kept apart from the remembered
 * processor check.
 */
#include "draw/port/anti_aliased/premultiplied_blend.h"

#include "draw/port/anti_aliased/premultiplied_byte_mul.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace trellion {

namespace {

// One pixel, left clear behind when `kClear`.
template <bool kClear>
inline void blendOne(std::uint32_t* source, std::uint32_t* target) {
    // Relies on no colour channel exceeding its alpha, so the addition cannot carry into the next
    // channel. For example, 0x80400000 over 0xFFFFFFFF scales the target by 127 to 0x7F7F7F7F and
    // gives 0xFFBF7F7F.
    const std::uint32_t pixel = *source;
    if (pixel != 0) {
        *target = pixel + premultipliedByteMul(*target, 255 - (pixel >> 24));
        if constexpr (kClear) {
            *source = 0;
        }
    }
}

#if defined(__SSE2__)
// Four pixels x·a/255, a given per 16-bit half of each pixel, with
// premultipliedByteMul's rounding.
inline __m128i byteMul4(__m128i x, __m128i a) {
    const __m128i low = _mm_set1_epi32(0x00FF00FF);
    const __m128i half = _mm_set1_epi16(0x0080);
    // Alternate channels get 16 bits each, so the largest sum, 65025 + 254 + 128 = 65407, still
    // fits. A channel of 200 with a = 127 gives 25400 + 99 + 128 = 25627, whose high byte is 100.
    __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(x, 8), a);
    __m128i rb = _mm_mullo_epi16(_mm_and_si128(x, low), a);
    rb = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half), 8);
    // These two channels already end in the high byte, where they belong, so masking replaces the
    // shift.
    ag = _mm_andnot_si128(low, _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half));
    return _mm_or_si128(ag, rb);
}

// Four at a time, those that show nothing skipped and opaque ones copied.
template <bool kClear>
void blendRowSse2(std::uint32_t* source, std::uint32_t* target, int width) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i full = _mm_set1_epi16(255);
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        auto* from = reinterpret_cast<__m128i*>(source + x);
        const __m128i s = _mm_loadu_si128(from);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF) {
            continue;
        }
        // Groups skipped above are zero already, so clearing is needed only from here on, before
        // the opaque shortcut leaves the iteration.
        if constexpr (kClear) {
            _mm_storeu_si128(from, zero);
        }
        auto* at = reinterpret_cast<__m128i*>(target + x);
        // The copy needs four opaque pixels. Mixed groups still come out exact below: an opaque
        // pixel scales the target by 0, and a zero one by 255, which returns it unchanged.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), alphaMask)) == 0xFFFF) {
            _mm_storeu_si128(at, s);
            continue;
        }
        // Alpha is copied into both 16-bit halves of its pixel, as byteMul4 expects.
        __m128i alpha = _mm_srli_epi32(s, 24);
        alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
        const __m128i d = _mm_loadu_si128(at);
        _mm_storeu_si128(at, _mm_add_epi32(s, byteMul4(d, _mm_sub_epi16(full, alpha))));
    }
    for (; x < width; ++x) {
        blendOne<kClear>(source + x, target + x);
    }
}

// Tests whole pixel values, so colour with zero alpha counts too; a count of zero gives false.
bool anyPixelIn(const std::uint32_t* pixels, int count) {
    __m128i any = _mm_setzero_si128();
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x)));
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(any, _mm_setzero_si128())) != 0xFFFF) {
        return true;
    }
    for (; x < count; ++x) {
        if (pixels[x] != 0) {
            return true;
        }
    }
    return false;
}
#else
// Keeps the name used by blendRow, so callers need no change where SSE2 is absent.
template <bool kClear>
void blendRowSse2(std::uint32_t* source, std::uint32_t* target, int width) {
    for (int x = 0; x < width; ++x) {
        blendOne<kClear>(source + x, target + x);
    }
}

bool anyPixelIn(const std::uint32_t* pixels, int count) {
    std::uint32_t any = 0;
    for (int x = 0; x < count; ++x) {
        any |= pixels[x];
    }
    return any != 0;
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define TRELLION_BLEND_AVX2 1
// Eight at a time on processors that have the wider registers, as the
// painting library itself does there.
template <bool kClear>
__attribute__((target("avx2"))) void blendRowAvx2(std::uint32_t* source, std::uint32_t* target,
                                                  int width) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i low = _mm256_set1_epi32(0x00FF00FF);
    const __m256i half = _mm256_set1_epi16(0x0080);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        auto* from = reinterpret_cast<__m256i*>(source + x);
        const __m256i s = _mm256_loadu_si256(from);
        if (_mm256_testz_si256(s, s) != 0) {
            continue;
        }
        if constexpr (kClear) {
            _mm256_storeu_si256(from, zero);
        }
        auto* at = reinterpret_cast<__m256i*>(target + x);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alphaMask), alphaMask)) ==
            -1) {
            _mm256_storeu_si256(at, s);
            continue;
        }
        __m256i alpha = _mm256_srli_epi32(s, 24);
        alpha = _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 16));
        const __m256i inverse = _mm256_sub_epi16(full, alpha);
        const __m256i d = _mm256_loadu_si256(at);
        // Repeats byteMul4's steps at double width; a change to the rounding must be made in both
        // and in premultipliedByteMul.
        __m256i ag = _mm256_mullo_epi16(_mm256_srli_epi16(d, 8), inverse);
        __m256i rb = _mm256_mullo_epi16(_mm256_and_si256(d, low), inverse);
        rb = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_add_epi16(rb, _mm256_srli_epi16(rb, 8)), half), 8);
        ag = _mm256_andnot_si256(
            low, _mm256_add_epi16(_mm256_add_epi16(ag, _mm256_srli_epi16(ag, 8)), half));
        _mm256_storeu_si256(at, _mm256_add_epi32(s, _mm256_or_si256(ag, rb)));
    }
    // At most seven pixels remain: a width of 15 is done as 8, then 4, then 3 singly.
    blendRowSse2<kClear>(source + x, target + x, width - x);
}
#endif

template <bool kClear>
void blendRow(std::uint32_t* source, std::uint32_t* target, int width) {
#if defined(TRELLION_BLEND_AVX2)
    // Checked once per instantiation, since running the AVX2 loop on a processor without it would
    // fault.
    static const bool wide = __builtin_cpu_supports("avx2") != 0;
    if (wide) {
        blendRowAvx2<kClear>(source, target, width);
        return;
    }
#endif
    blendRowSse2<kClear>(source, target, width);
}

}  // namespace

void blendPremultipliedRow(const std::uint32_t* source, std::uint32_t* target, int width) {
    // Only the clearing variant writes through the source.
    blendRow<false>(const_cast<std::uint32_t*>(source), target, width);
}

void blendPremultipliedRowAndClear(std::uint32_t* source, std::uint32_t* target, int width) {
    blendRow<true>(source, target, width);
}

bool anyPremultipliedPixel(const std::uint32_t* pixels, int count) {
    return anyPixelIn(pixels, count);
}

}  // namespace trellion
