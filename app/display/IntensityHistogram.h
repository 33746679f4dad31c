// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Histograms of data values over the range minimum ... maximum. The main view uses
// 4096 bins, the ROI image 256; bin k of N holds the values nearest to
// minimum + k * range / (N - 1), so the two end bins are half as wide as the others.
#include <cstddef>
#include <cstdint>
#include <span>

#include "NearestEven.h"

namespace quorvix {

// The histogram's data range: maximum - minimum when the minimum is below the
// maximum, otherwise 255. Integer ranges are formed in 64 bits.
inline std::int64_t histogramRange(std::int32_t minimum, std::int32_t maximum) {
    return minimum < maximum ? std::int64_t{maximum} - minimum : 255;
}
inline float histogramRange(float minimum, float maximum) {
    return minimum < maximum ? maximum - minimum : 255.0f;
}

// Bin of value v: nearest((v - minimum) * lastBin / range), halves to the even bin.
// Integer values: the product formed exactly as an integer and divided in double
// precision; float values: single precision throughout. Values outside the data range
// (a header whose extremes do not enclose every pixel, non-finite floats) land in the
// nearest end bin instead of outside the histogram.
inline std::int32_t binOfOffset(double offset, double range, double lastBin) {
    const double q = offset * lastBin / range;
    return static_cast<std::int32_t>(nearestEvenSmall(clampToBins(q, lastBin)));
}
inline std::int32_t histogramBin(std::int32_t v, double minimum, double range, double lastBin) {
    return binOfOffset(static_cast<double>(v) - minimum, range, lastBin);
}
inline std::int32_t histogramBin(float v, float minimum, float range, float lastBin) {
    const float q = (v - minimum) * lastBin / range;
    return static_cast<std::int32_t>(nearestEvenSmall(clampToBins(q, lastBin)));
}

// Sets counts (any number of bins, at least 1) to the histogram of pixels over
// minimum ... maximum.
void fillHistogram(std::span<const std::int32_t> pixels, std::int32_t minimum, std::int32_t maximum,
                   std::span<std::int32_t> counts);
void fillHistogram(std::span<const float> pixels, float minimum, float maximum, std::span<std::int32_t> counts);

// The vector paths of the wide-range integer histogram, open to tests so that every
// width this processor has can be checked against the formula.
namespace histogram_lanes {
enum class Lanes { Plain, Sse2, Avx2, Avx512 };
bool available(Lanes lanes);
// The widest available, which fillHistogram uses.
Lanes widest();
// Sets bins[0 ... len) to each pixel's bin, with the given lanes and a scalar tail.
std::size_t intBins(Lanes lanes, const std::int32_t* px, std::size_t len, double minimum, double range,
                    double lastBin, std::int32_t* bins);
}  // namespace histogram_lanes

}  // namespace quorvix
