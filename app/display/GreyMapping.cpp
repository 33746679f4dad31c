#include "GreyMapping.h"

#include <algorithm>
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

template <typename T, typename Scale>
void mapPixels(std::span<const T> pixels, T lower, T upper, Scale scale, std::span<std::uint8_t> out) {
    const std::size_t n = std::min(pixels.size(), out.size() / 4);
    const T* px = pixels.data();
    std::uint8_t* dst = out.data();
    if (scale == Scale{0}) {
        // No division possible: every in-range pixel gets the fixed grey.
        for (std::size_t i = 0; i < n; ++i) {
            const T v = px[i];
            std::uint32_t g = kFlatGrey;
            g = v < lower ? 0u : g;
            g = v > upper ? 255u : g;
            storeWord(dst, i, pixelWord(g));
        }
        return;
    }
    using Work = std::conditional_t<std::is_same_v<T, float>, float, double>;
    const Work lowerW = static_cast<Work>(lower);
    const Work scaleW = static_cast<Work>(scale);
    for (std::size_t i = 0; i < n; ++i) {
        const T v = px[i];
        std::uint32_t g = grey_detail::scaledGrey(v, lowerW, scaleW);
        g = v < lower ? 0u : g;
        g = v > upper ? 255u : g;
        storeWord(dst, i, pixelWord(g));
    }
}

}  // namespace

void mapToGrey(std::span<const std::int32_t> pixels, std::int32_t lower, std::int32_t upper,
               std::int64_t fallbackScale, std::span<std::uint8_t> out) {
    mapPixels(pixels, lower, upper, greyScale(lower, upper, fallbackScale), out);
}

void mapToGrey(std::span<const float> pixels, float lower, float upper, float fallbackScale,
               std::span<std::uint8_t> out) {
    mapPixels(pixels, lower, upper, greyScale(lower, upper, fallbackScale), out);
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
