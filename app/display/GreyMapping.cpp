// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "GreyMapping.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif


namespace quorvix {
namespace {

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);

// One pixel of the display buffer as a 32-bit word: bytes g, g, g, 0 in memory order.
inline std::uint32_t pixelWord(std::uint32_t g) {
    if constexpr (std::endian::native == std::endian::little)
        return g | (g << 8) | (g << 16);
    else
        return (g << 24) | (g << 16) | (g << 8);
}

inline void storeWord(std::uint8_t* out, std::size_t i, std::uint32_t word) {
    std::memcpy(out + 4 * i, &word, sizeof word);
}

// The grey of one pixel, with the inversion folded in as an exclusive or (255 - g ==
// g ^ 255 for a byte).
template <typename T, typename Work>
inline std::uint32_t pixelGrey(T v, T lower, T upper, Work lowerW, Work scaleW, std::uint32_t flip) {
    std::uint32_t g = grey_detail::scaledGrey(v, lowerW, scaleW);
    g = v < lower ? 0u : g;
    g = v > upper ? 255u : g;
    return g ^ flip;
}

#if defined(__SSE2__)
// Maps the pixels four at a time, greysOf(i) giving the greys of pixels i ... i + 3 in
// 32-bit lanes; returns how many it mapped (the caller maps the rest).
template <typename GreysOf>
std::size_t mapLanes(std::size_t n, std::uint32_t flip, std::uint8_t* dst, const GreysOf& greysOf) {
    if constexpr (std::endian::native != std::endian::little) return 0;
    const __m128i flipV = _mm_set1_epi32(static_cast<int>(flip));
    const __m128i lowTwice = _mm_set1_epi32(0x0101);  // g * 0x0101 in the low 16 bits: g, g
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i g = _mm_xor_si128(greysOf(i), flipV);
        const __m128i word = _mm_or_si128(_mm_mullo_epi16(g, lowTwice), _mm_slli_epi32(g, 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i), word);
    }
    return i;
}
#endif

// Float pixels when the quotient decides (see mapComputed), four lanes an instruction:
// the same single-precision operations in the same order; limiting with max and min
// keeps the scalar rules (a NaN gives 0), and the conversion rounds halves to even as
// nearestEvenSmall does under the default rounding mode.
std::size_t mapFloatLanes(const float* px, std::size_t n, float lower, float scale, std::uint32_t flip,
                          std::uint8_t* dst) {
#if defined(__SSE2__)
    const __m128 lowerV = _mm_set1_ps(lower);
    const __m128 scaleV = _mm_set1_ps(scale);
    const __m128 top = _mm_set1_ps(255.0f);
    return mapLanes(n, flip, dst, [&](std::size_t at) {
        const __m128 q = _mm_div_ps(_mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(px + at), lowerV), top), scaleV);
        return _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(q, _mm_setzero_ps()), top));
    });
#else
    (void)px, (void)n, (void)lower, (void)scale, (void)flip, (void)dst;
    return 0;
#endif
}

// Integer pixels likewise, two lanes an instruction in double precision (the offset and
// its product exact, one division).
std::size_t mapIntLanes(const std::int32_t* px, std::size_t n, double lower, double scale, std::uint32_t flip,
                        std::uint8_t* dst) {
#if defined(__SSE2__)
    const __m128d lowerV = _mm_set1_pd(lower);
    const __m128d scaleV = _mm_set1_pd(scale);
    const __m128d top = _mm_set1_pd(255.0);
    const auto greyPair = [&](std::size_t at) {
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(px + at));
        const __m128d q = _mm_div_pd(_mm_mul_pd(_mm_sub_pd(_mm_cvtepi32_pd(v), lowerV), top), scaleV);
        return _mm_cvtpd_epi32(_mm_min_pd(_mm_max_pd(q, _mm_setzero_pd()), top));
    };
    return mapLanes(n, flip, dst, [&](std::size_t at) { return _mm_unpacklo_epi64(greyPair(at), greyPair(at + 2)); });
#else
    (void)px, (void)n, (void)lower, (void)scale, (void)flip, (void)dst;
    return 0;
#endif
}

template <typename T, typename Scale>
void mapComputed(const T* px, std::size_t n, T lower, T upper, Scale scale, std::uint32_t flip, std::uint8_t* dst) {
    if (scale == Scale{0}) {
        // No division possible: every in-range pixel gets the fixed grey.
        for (std::size_t i = 0; i < n; ++i) {
            const T v = px[i];
            std::uint32_t g = kFlatGrey;
            g = v < lower ? 0u : g;
            g = v > upper ? 255u : g;
            storeWord(dst, i, pixelWord(g ^ flip));
        }
        return;
    }
    using Work = std::conditional_t<std::is_same_v<T, float>, float, double>;
    const Work lowerW = static_cast<Work>(lower);
    const Work scaleW = static_cast<Work>(scale);
    bool quotientDecides = lower < upper;
    if constexpr (std::is_same_v<T, float>) quotientDecides = quotientDecides && std::isfinite(scale);
    if (quotientDecides) {
        // Here scale = upper - lower, and rounding keeps the quotient's order: a value
        // below lower gives a quotient of 0 or less and one above upper a quotient of
        // 255 or more (up to a rounding error far below one half), and a float that is
        // not a number gives 0 either way. So limiting the quotient to 0 ... 255 gives
        // them black and white without comparing against the thresholds.
        std::size_t i = 0;
        if constexpr (std::is_same_v<T, float>)
            i = mapFloatLanes(px, n, lower, scale, flip, dst);
        else
            i = mapIntLanes(px, n, lowerW, scaleW, flip, dst);
        for (; i < n; ++i)
            storeWord(dst, i, pixelWord(grey_detail::scaledGrey(px[i], lowerW, scaleW) ^ flip));
        return;
    }
    for (std::size_t i = 0; i < n; ++i) storeWord(dst, i, pixelWord(pixelGrey(px[i], lower, upper, lowerW, scaleW, flip)));
}

// Integer images of at least this many pixels whose thresholds span fewer than
// kDirectValues values are mapped through a table of the grey of every offset from the
// lower threshold, filled with the same formula; building it costs about as much as
// mapping this many pixels one by one. Wider spans compute each grey (mapComputed).
constexpr std::size_t kTableMinPixels = 65536;

constexpr std::int64_t kDirectValues = 65536;

// Writes the pixel word wordOf(offset) of every pixel, where offset is the pixel's
// value limited to lower ... upper, minus lower.
template <typename WordOf>
void storeOffsets(const std::int32_t* px, std::size_t n, std::int32_t lower, std::int32_t upper,
                  const WordOf& wordOf, std::uint8_t* dst) {
    const auto offset = [lower, upper](std::int32_t v) {
        v = v < lower ? lower : v;
        v = v > upper ? upper : v;
        return static_cast<std::uint32_t>(v) - static_cast<std::uint32_t>(lower);
    };
    for (std::size_t i = 0; i < n; ++i) storeWord(dst, i, wordOf(offset(px[i])));
}

// For lower < upper (scale = upper - lower) and spans below kDirectValues: maps through
// a table of the pixel word of every offset from lower, filled with the formula. A value
// below lower is looked up as lower (grey 0) and one above upper as upper (grey 255),
// which is what the thresholds give them.
void mapTabled(const std::int32_t* px, std::size_t n, std::int32_t lower, std::int32_t upper, std::uint32_t flip,
               std::uint8_t* dst) {
    const auto span = static_cast<std::uint32_t>(std::int64_t{upper} - lower);
    const double scale = static_cast<double>(span);
    std::array<std::uint32_t, kDirectValues> table;
    for (std::uint32_t d = 0; d <= span; ++d)
        table[d] = pixelWord(grey_detail::scaledGreyOfOffset(static_cast<double>(d), scale) ^ flip);
    storeOffsets(px, n, lower, upper, [&table](std::uint32_t d) { return table[d]; }, dst);
}

}  // namespace

void mapToGrey(std::span<const std::int32_t> pixels, std::int32_t lower, std::int32_t upper,
               std::int64_t fallbackScale, std::span<std::uint8_t> out, bool inverted) {
    const std::size_t n = std::min(pixels.size(), out.size() / 4);
    const std::uint32_t flip = inverted ? 255u : 0u;
    if (lower < upper && n >= kTableMinPixels && std::int64_t{upper} - lower < kDirectValues) {
        mapTabled(pixels.data(), n, lower, upper, flip, out.data());
        return;
    }
    mapComputed(pixels.data(), n, lower, upper, greyScale(lower, upper, fallbackScale), flip, out.data());
}

void mapToGrey(std::span<const float> pixels, float lower, float upper, float fallbackScale,
               std::span<std::uint8_t> out, bool inverted) {
    const std::size_t n = std::min(pixels.size(), out.size() / 4);
    mapComputed(pixels.data(), n, lower, upper, greyScale(lower, upper, fallbackScale), inverted ? 255u : 0u,
                out.data());
}

void invertGrey(std::span<std::uint8_t> buffer) {
    const std::uint32_t mask = pixelWord(255);
    const std::size_t words = buffer.size() / 4;
    std::uint8_t* p = buffer.data();
    for (std::size_t i = 0; i < words; ++i) {
        std::uint32_t w;
        std::memcpy(&w, p + 4 * i, sizeof w);
        storeWord(p, i, w ^ mask);
    }
}

}  // namespace quorvix
