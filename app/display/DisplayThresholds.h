// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The main view's display thresholds: the 4096-bin intensity histogram and the
// conversions between per-cent values (the share of pixels below the lower or above
// the upper threshold) and absolute data values.
#include <array>
#include <cstdint>
#include <span>
#include <type_traits>

#include "IntensityHistogram.h"
#include "NumberFormat.h"
#include "Session.h"

namespace quorvix {

inline constexpr int kIntensityBins = 4096;

using IntensityHistogram = std::array<std::int32_t, kIntensityBins>;
static_assert(std::is_same_v<IntensityHistogram, decltype(DisplayState::intensityHistogram)>);

// The 4096-bin histogram of the image store's pixels over its minimum ... maximum.
IntensityHistogram buildHistogram(const ImageStore& image);

// Sets the texts and effective thresholds of view.display from two per-cent values and
// the on flags (a threshold that is off takes the data minimum or maximum). Builds the
// histogram into view.display first. The per-cent fields of the record are left as they are.
void perCentToAbsolute(const OpenImagePart& open, ViewPart& view, float lowerPerCent, float upperPerCent);
inline void perCentToAbsolute(Session& session, float lowerPerCent, float upperPerCent) {
    perCentToAbsolute(session, session, lowerPerCent, upperPerCent);
}

// Sets lowerPerCentText and upperPerCentText from the effective thresholds. Builds the
// histogram into view.display first. The float per-cent fields are left as they are.
void absoluteToPerCent(const OpenImagePart& open, ViewPart& view);
inline void absoluteToPerCent(Session& session) { absoluteToPerCent(session, session); }

// --- Pieces shared with the ROI view's thresholds (256 bins) ---

// Pixel count a per-cent walk aims at: nearest(nearest(total * perCent) / 100), the
// product in single precision, halves to even.
double perCentTargetCount(std::int64_t total, float perCent);

struct ThresholdBins {
    int lower = 0;
    int upper = 0;
};

// The two trapezoidal walks over a histogram of N bins: upward from bin 0 until the
// running count reaches the lower target, downward from bin N - 1 until it reaches
// the upper target. Walks that meet or cross give bins 0 and N - 1.
ThresholdBins perCentBins(std::span<const std::int32_t> counts, std::int64_t total, float lowerPerCent,
                          float upperPerCent);

// Threshold value of a bin: nearest(range * bin / lastBin + minimum) in double precision
// for integer data (limited to the 32-bit range), minimum + range * bin / lastBin in
// single precision for float data.
std::int32_t intThresholdOfBin(std::int64_t range, int bin, int lastBin, std::int32_t minimum);
float floatThresholdOfBin(float range, int bin, int lastBin, float minimum);

// Sets the texts and effective thresholds of a threshold record (the main view's or the
// ROI view's) from the bins of the two walks over the histogram of `data` (the image
// store or the ROI image): a threshold that is off takes the data minimum or maximum.
template <typename Record, typename Data>
void setThresholdsOfBins(Record& out, const Data& data, bool isFloat, ThresholdBins bins, int lastBin, bool lowerOn,
                         bool upperOn) {
    if (isFloat) {
        const float range = histogramRange(data.floatMin, data.floatMax);
        const float lower = floatThresholdOfBin(range, bins.lower, lastBin, data.floatMin);
        const float upper = floatThresholdOfBin(range, bins.upper, lastBin, data.floatMin);
        out.lowerText = shortestFloatText(lower);
        out.upperText = shortestFloatText(upper);
        out.lowerFloat = lowerOn ? lower : data.floatMin;
        out.upperFloat = upperOn ? upper : data.floatMax;
    } else {
        const std::int64_t range = histogramRange(data.intMin, data.intMax);
        const std::int32_t lower = intThresholdOfBin(range, bins.lower, lastBin, data.intMin);
        const std::int32_t upper = intThresholdOfBin(range, bins.upper, lastBin, data.intMin);
        out.lowerText = generalNumberText(lower);
        out.upperText = generalNumberText(upper);
        out.lowerInt = lowerOn ? lower : data.intMin;
        out.upperInt = upperOn ? upper : data.intMax;
    }
}

}  // namespace quorvix
