#include "GreyMapping.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "StepTable.h"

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
        for (std::size_t i = 0; i < n; ++i)
            storeWord(dst, i, pixelWord(grey_detail::scaledGrey(px[i], lowerW, scaleW) ^ flip));
        return;
    }
    for (std::size_t i = 0; i < n; ++i) storeWord(dst, i, pixelWord(pixelGrey(px[i], lower, upper, lowerW, scaleW, flip)));
}

// Integer images of at least this many pixels are mapped through a table of the grey
// of every offset from the lower threshold, filled with the same formula; building it
// costs about as much as mapping this many pixels one by one.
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

// For lower < upper (scale = upper - lower): maps through a table of the pixel word of
// every offset from lower, one entry per offset for spans below kDirectValues, a step
// table above. A value below lower is looked up as lower (grey 0) and one above upper
// as upper (grey 255), which is what the thresholds give them. Returns false (nothing
// written) when the table cannot represent the greys.
bool mapTabled(const std::int32_t* px, std::size_t n, std::int32_t lower, std::int32_t upper, std::uint32_t flip,
               std::uint8_t* dst) {
    const std::int64_t span = std::int64_t{upper} - lower;
    const double scale = static_cast<double>(span);
    const auto wordOfOffset = [scale, flip](std::uint32_t d) {
        return pixelWord(grey_detail::scaledGreyOfOffset(static_cast<double>(d), scale) ^ flip);
    };
    if (span < kDirectValues) {
        std::array<std::uint32_t, kDirectValues> table;
        for (std::uint32_t d = 0; d <= static_cast<std::uint32_t>(span); ++d) table[d] = wordOfOffset(d);
        storeOffsets(px, n, lower, upper, [&table](std::uint32_t d) { return table[d]; }, dst);
        return true;
    }
    if (span >= std::numeric_limits<std::uint32_t>::max()) return false;
    // One grey step up is one more in each of the three bytes (one less when inverted).
    StepTable<std::uint32_t> table;
    const std::uint32_t step = flip == 0 ? pixelWord(1) : 0u - pixelWord(1);
    if (!table.build(static_cast<std::uint32_t>(span), step, wordOfOffset)) return false;
    storeOffsets(px, n, lower, upper, table, dst);
    return true;
}

}  // namespace

void mapToGrey(std::span<const std::int32_t> pixels, std::int32_t lower, std::int32_t upper,
               std::int64_t fallbackScale, std::span<std::uint8_t> out, bool inverted) {
    const std::size_t n = std::min(pixels.size(), out.size() / 4);
    const std::uint32_t flip = inverted ? 255u : 0u;
    if (lower < upper && n >= kTableMinPixels && mapTabled(pixels.data(), n, lower, upper, flip, out.data())) return;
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
