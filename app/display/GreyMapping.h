// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Mapping of data values to grey levels between two display thresholds, and the grey
// inversion. The main view and the ROI view both use these on their own pixels,
// thresholds and display buffers.
#include <cstdint>
#include <span>

#include "NearestEven.h"

namespace quorvix {

// The grey level shown for in-range values when the mapping's scale is 0 (lower and
// upper equal on an image whose minimum equals its maximum): a flat image shows as
// mid-grey, distinct from the black and white of values outside the thresholds.
inline constexpr std::uint8_t kFlatGrey = 128;

// Scale of the mapping: upper - lower when lower < upper, otherwise the fallback
// (the data maximum - minimum). Integer scales are formed in 64 bits.
inline std::int64_t greyScale(std::int32_t lower, std::int32_t upper, std::int64_t fallbackScale) {
    return lower < upper ? std::int64_t{upper} - lower : fallbackScale;
}
inline float greyScale(float lower, float upper, float fallbackScale) {
    return lower < upper ? upper - lower : fallbackScale;
}

namespace grey_detail {

// nearest((v - lower) * 255 / scale) for lower <= v <= upper and scale != 0. The integer
// product (v - lower) * 255 is formed exactly (it fits a double's 53 bits) and divided
// in double precision; the float form is single precision throughout. Results outside
// 0 ... 255 (only possible for values outside the thresholds' data range or non-finite
// floats) are limited to it.
inline std::uint32_t scaledGreyOfOffset(double offset, double scale) {
    const double q = offset * 255.0 / scale;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(nearestEvenSmall(clampToBins(q, 255.0))));
}
inline std::uint32_t scaledGrey(std::int32_t v, double lower, double scale) {
    return scaledGreyOfOffset(static_cast<double>(v) - lower, scale);
}
inline std::uint32_t scaledGrey(float v, float lower, float scale) {
    float q = (v - lower) * 255.0f / scale;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(nearestEvenSmall(clampToBins(q, 255.0f))));
}

}  // namespace grey_detail

// The grey level MapToGrey gives one value v (before any inversion): 0 below the lower
// threshold, 255 above the upper one, otherwise the scaled grey.
inline std::uint8_t greyLevel(std::int32_t v, std::int32_t lower, std::int32_t upper, std::int64_t fallbackScale) {
    if (v < lower) return 0;
    if (v > upper) return 255;
    const std::int64_t scale = greyScale(lower, upper, fallbackScale);
    if (scale == 0) return kFlatGrey;
    return static_cast<std::uint8_t>(grey_detail::scaledGrey(v, static_cast<double>(lower), static_cast<double>(scale)));
}
inline std::uint8_t greyLevel(float v, float lower, float upper, float fallbackScale) {
    if (v < lower) return 0;
    if (v > upper) return 255;
    const float scale = greyScale(lower, upper, fallbackScale);
    if (scale == 0.0f) return kFlatGrey;
    return static_cast<std::uint8_t>(grey_detail::scaledGrey(v, lower, scale));
}

// Writes the grey level of every pixel into out as blue, green, red and a fourth byte 0
// (4 bytes per pixel, pixel order kept). out must hold 4 bytes per pixel; if it is
// shorter only the pixels that fit are mapped. With inverted, 255 - g is written: the
// same bytes as mapping and then running invertGrey, in one pass.
void mapToGrey(std::span<const std::int32_t> pixels, std::int32_t lower, std::int32_t upper,
               std::int64_t fallbackScale, std::span<std::uint8_t> out, bool inverted = false);
void mapToGrey(std::span<const float> pixels, float lower, float upper, float fallbackScale,
               std::span<std::uint8_t> out, bool inverted = false);

// Replaces the blue, green and red byte g of every 4-byte pixel by 255 - g; the fourth
// byte is left as it is.
void invertGrey(std::span<std::uint8_t> buffer);

}  // namespace quorvix
