// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "GreyRows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "BmpToZvq.h"
#include "ZvqHeader.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// Compiles the vector path in without requiring the whole build to target SSSE3: the functions
// below carry their own target attribute, and kHaveSsse3 decides at run time whether they are
// called.
#define QUORVIX_GREY_SSSE3 1
#endif

namespace conv {
namespace {

// Converts pixels first to width - 1 and widens the range it is given, so it serves both as the
// whole conversion and as the tail of the vector loop. With first equal to width nothing changes.
template <unsigned BytesPerPixel>
void plainGreyRow(const std::uint8_t* in, std::uint8_t* out, std::int32_t first, std::int32_t width,
                  std::uint8_t& loOut, std::uint8_t& hiOut) {
    // Local copies, because a byte written through out could alias loOut or hiOut and would force
    // a reload for every pixel.
    std::uint8_t lo = loOut;
    std::uint8_t hi = hiOut;
    for (std::int32_t x = first; x < width; ++x) {
        const std::uint8_t* p = in + BytesPerPixel * static_cast<std::size_t>(x);
        const std::uint8_t grey = greyOf(p[0], p[1], p[2]);
        lo = std::min(lo, grey);
        hi = std::max(hi, grey);
        zvq::storeLE32(out + 4 * static_cast<std::size_t>(x), grey);
    }
    loOut = lo;
    hiOut = hi;
}

#ifdef QUORVIX_GREY_SSSE3

// Shuffle control that gathers byte k of 16 consecutive pixels from the 16-byte block
// `block` of their bytes (pixel i's byte k is byte BytesPerPixel * i + k of the run);
// positions whose byte lies in another block get 0x80, which gives zero.
template <unsigned BytesPerPixel>
constexpr std::array<std::int8_t, 16> gatherControl(unsigned block, unsigned k) {
    std::array<std::int8_t, 16> control{};
    for (unsigned i = 0; i < 16; ++i) {
        const unsigned byte = BytesPerPixel * i + k;
        // With 3 bytes per pixel and k = 0, block 0 supplies bytes 0, 3, 6, 9, 12 and 15 to
        // positions 0 to 5; pixel 6 has byte 18, which is byte 2 of block 1.
        control[i] = byte / 16 == block ? static_cast<std::int8_t>(byte % 16) : std::int8_t{-128};
    }
    return control;
}

// Sixteen pixels fill exactly BytesPerPixel blocks of 16 bytes. Each position gets its byte from
// one block and zero from the others, so OR merges them without mixing values.
template <unsigned BytesPerPixel>
__attribute__((target("ssse3"))) __m128i gatherByte(const __m128i* blocks, unsigned k) {
    __m128i gathered = _mm_setzero_si128();
    for (unsigned block = 0; block < BytesPerPixel; ++block) {
        const auto control = gatherControl<BytesPerPixel>(block, k);
        const __m128i mask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(control.data()));
        gathered = _mm_or_si128(gathered, _mm_shuffle_epi8(blocks[block], mask));
    }
    return gathered;
}

// (b0 + b1 + b2 + 1) / 3 for 8 sums in 16-bit lanes: the sum is at most 766, where
// (s * 43691) >> 17 equals s / 3 exactly.
__attribute__((target("ssse3"))) __m128i thirds(__m128i sums) {
    // The high-half multiply already shifts by 16, leaving a shift of 1. For 766 the product is
    // 33467306, the high half 510 and the result 255. The constant turns negative as a short, but
    // the unsigned multiply reads its bits as 43691.
    return _mm_srli_epi16(_mm_mulhi_epu16(sums, _mm_set1_epi16(static_cast<short>(43691))), 1);
}

// 16 pixels a step with byte shuffles; the rest of the row by the plain loop.
template <unsigned BytesPerPixel>
__attribute__((target("ssse3"))) void ssse3GreyRow(const std::uint8_t* in, std::uint8_t* out, std::int32_t width,
                                                   std::uint8_t& lo, std::uint8_t& hi) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    // Every lane starts from the range so far, so earlier rows still count after the lanes are
    // folded together.
    __m128i low = _mm_set1_epi8(static_cast<char>(lo));
    __m128i high = _mm_set1_epi8(static_cast<char>(hi));
    std::int32_t x = 0;
    // A step reads exactly the bytes of its 16 pixels, so stopping at the last full group keeps
    // the loads inside the row, without relying on padding.
    for (; x + 16 <= width; x += 16) {
        const std::uint8_t* p = in + BytesPerPixel * static_cast<std::size_t>(x);
        __m128i blocks[BytesPerPixel];
        for (unsigned b = 0; b < BytesPerPixel; ++b)
            blocks[b] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * b));
        const __m128i c0 = gatherByte<BytesPerPixel>(blocks, 0);
        const __m128i c1 = gatherByte<BytesPerPixel>(blocks, 1);
        const __m128i c2 = gatherByte<BytesPerPixel>(blocks, 2);
        // Bytes are widened to 16 bits before adding, since three of them plus 1 can reach 766.
        // The low half holds pixels 0 to 7, the high half 8 to 15.
        const __m128i sumLow = _mm_add_epi16(
            _mm_add_epi16(_mm_unpacklo_epi8(c0, zero), _mm_unpacklo_epi8(c1, zero)),
            _mm_add_epi16(_mm_unpacklo_epi8(c2, zero), one));
        const __m128i sumHigh = _mm_add_epi16(
            _mm_add_epi16(_mm_unpackhi_epi8(c0, zero), _mm_unpackhi_epi8(c1, zero)),
            _mm_add_epi16(_mm_unpackhi_epi8(c2, zero), one));
        const __m128i greyLow = thirds(sumLow);
        const __m128i greyHigh = thirds(sumHigh);
        // Thirds are at most 255, so the saturating pack changes no value; the packed bytes serve
        // only the minimum and maximum.
        const __m128i greys = _mm_packus_epi16(greyLow, greyHigh);
        low = _mm_min_epu8(low, greys);
        high = _mm_max_epu8(high, greys);
        // Little-endian int32 words: each grey followed by three zero bytes.
        std::uint8_t* o = out + 4 * static_cast<std::size_t>(x);
        // The greys are still 16-bit lanes here, so interleaving with zero lanes yields 32-bit
        // words. The four stores write 64 bytes in pixel order.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi16(greyLow, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16), _mm_unpackhi_epi16(greyLow, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 32), _mm_unpacklo_epi16(greyHigh, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 48), _mm_unpackhi_epi16(greyHigh, zero));
    }
    alignas(16) std::uint8_t lanes[2][16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[0]), low);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[1]), high);
    // For a row under 16 pixels the loop never ran, and this gives back the incoming lo and hi.
    lo = *std::min_element(lanes[0], lanes[0] + 16);
    hi = *std::max_element(lanes[1], lanes[1] + 16);
    // At most 15 pixels remain, and they continue from the range just folded.
    plainGreyRow<BytesPerPixel>(in, out, x, width, lo, hi);
}

// Queried once at start-up rather than for each row.
const bool kHaveSsse3 = __builtin_cpu_supports("ssse3");

#endif

// Both paths give the same greys and range, so the choice affects speed only.
template <unsigned BytesPerPixel>
void greyRow(const std::uint8_t* in, std::uint8_t* out, std::int32_t width, std::uint8_t& lo, std::uint8_t& hi) {
#ifdef QUORVIX_GREY_SSSE3
    if (kHaveSsse3) {
        ssse3GreyRow<BytesPerPixel>(in, out, width, lo, hi);
        return;
    }
#endif
    plainGreyRow<BytesPerPixel>(in, out, 0, width, lo, hi);
}

}  // namespace

void greyRow3(const std::uint8_t* in, std::uint8_t* out, std::int32_t width, std::uint8_t& lo, std::uint8_t& hi) {
    greyRow<3>(in, out, width, lo, hi);
}

// The fourth byte of a pixel is stepped over and never enters the grey level.
void greyRow4(const std::uint8_t* in, std::uint8_t* out, std::int32_t width, std::uint8_t& lo, std::uint8_t& hi) {
    greyRow<4>(in, out, width, lo, hi);
}

}  // namespace conv
