#include "GreyMapping.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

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
    if constexpr (std::is_same_v<T, std::int32_t>) {
        if (lower < upper) {
            // Here scale = upper - lower, and the quotient is exact up to its final
            // rounding: a value below lower gives a negative quotient and one above
            // upper a quotient above 255, so limiting the quotient to 0 ... 255 gives
            // them black and white without comparing against the thresholds.
            for (std::size_t i = 0; i < n; ++i)
                storeWord(dst, i, pixelWord(grey_detail::scaledGrey(px[i], lowerW, scaleW) ^ flip));
            return;
        }
    }
    for (std::size_t i = 0; i < n; ++i) storeWord(dst, i, pixelWord(pixelGrey(px[i], lower, upper, lowerW, scaleW, flip)));
}

// Integer thresholds at most this many values apart are mapped through a table of the
// grey of every value from lower - 1 (below: black) to upper + 1 (above: white),
// filled with the same formula.
constexpr std::int64_t kTableValues = 65536;

void mapTabled(const std::int32_t* px, std::size_t n, std::int32_t lower, std::int32_t upper, std::int64_t scale,
               std::uint32_t flip, std::uint8_t* dst) {
    const std::int64_t last = std::int64_t{upper} - lower + 2;  // index of "above"
    std::array<std::uint32_t, kTableValues> table;
    table[0] = pixelWord(0u ^ flip);
    for (std::int64_t k = 1; k < last; ++k) {
        const std::int32_t v = static_cast<std::int32_t>(lower + (k - 1));
        const std::uint32_t g =
            scale == 0 ? kFlatGrey : grey_detail::scaledGrey(v, static_cast<double>(lower), static_cast<double>(scale));
        table[static_cast<std::size_t>(k)] = pixelWord(g ^ flip);
    }
    table[static_cast<std::size_t>(last)] = pixelWord(255u ^ flip);
    const std::int64_t base = std::int64_t{lower} - 1;
    for (std::size_t i = 0; i < n; ++i) {
        std::int64_t k = std::int64_t{px[i]} - base;
        k = k < 0 ? 0 : k;
        k = k > last ? last : k;
        storeWord(dst, i, table[static_cast<std::size_t>(k)]);
    }
}

}  // namespace

void mapToGrey(std::span<const std::int32_t> pixels, std::int32_t lower, std::int32_t upper,
               std::int64_t fallbackScale, std::span<std::uint8_t> out, bool inverted) {
    const std::size_t n = std::min(pixels.size(), out.size() / 4);
    const std::int64_t scale = greyScale(lower, upper, fallbackScale);
    const std::uint32_t flip = inverted ? 255u : 0u;
    const std::int64_t values = std::int64_t{upper} - lower + 3;  // table entries needed
    if (lower <= upper && values <= kTableValues && static_cast<std::size_t>(values) <= n)
        mapTabled(pixels.data(), n, lower, upper, scale, flip, out.data());
    else
        mapComputed(pixels.data(), n, lower, upper, scale, flip, out.data());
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
