// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "DisplayThresholds.h"

#include <algorithm>
#include <limits>

#include "IntensityHistogram.h"
#include "NumberFormat.h"

namespace quorvix {
namespace {

// Converts display thresholds between shares of the pixels in per cent and absolute intensities,
// in both directions by way of a histogram of the open image. Going to absolute values, a running
// count from each end finds the bins where the shares are reached, and those bins become
// intensities. Going back, each threshold's bin is found and the pixels beyond it are counted.
// Both directions rebuild the histogram kept in the view, so it matches the current image.
constexpr int kLastBin = kIntensityBins - 1;

// The smaller of the two sizes keeps the span inside the stored pixels when the store holds fewer
// than the image size says.
std::span<const std::int32_t> intPixelsOf(const ImageStore& img) {
    return std::span<const std::int32_t>(img.intPixels).first(std::min(img.pixelCount(), img.intPixels.size()));
}
std::span<const float> floatPixelsOf(const ImageStore& img) {
    return std::span<const float>(img.floatPixels).first(std::min(img.pixelCount(), img.floatPixels.size()));
}

// One step of the trapezoidal running count: nearest(acc + (a + b) / 2).
double trapezoidStep(double acc, std::int32_t a, std::int32_t b) {
    // The sum is made in 64 bits because two large counts could overflow 32. With acc 2 and counts
    // 3 and 4 the step gives 5.5, which rounds to the even 6.
    return roundHalfEven(acc + static_cast<double>(std::int64_t{a} + b) / 2.0);
}

// Bin of an effective threshold, limited to 0 ... 4095.
int thresholdBin(const ImageStore& img, std::int32_t intValue, float floatValue) {
    if (img.isFloat)
        return histogramBin(floatValue, img.floatMin, histogramRange(img.floatMin, img.floatMax),
                            static_cast<float>(kLastBin));
    return histogramBin(intValue, static_cast<double>(img.intMin),
                        static_cast<double>(histogramRange(img.intMin, img.intMax)), static_cast<double>(kLastBin));
}

std::string perCentText(double count, std::int64_t total) {
    // For example, a count of 25 among 200 pixels gives "12.50".
    const float share = static_cast<float>(count) * 100.0f / static_cast<float>(total);
    return formatPattern(share, "#0.00");
}

}  // namespace

IntensityHistogram buildHistogram(const ImageStore& img) {
    IntensityHistogram counts;
    if (img.isFloat)
        fillHistogram(floatPixelsOf(img), img.floatMin, img.floatMax, counts);
    else
        fillHistogram(intPixelsOf(img), img.intMin, img.intMax, counts);
    return counts;
}

double perCentTargetCount(std::int64_t total, float perCent) {
    const float product = static_cast<float>(total) * perCent;
    // Rounds twice, before and after the division, with halves going to the even number: 0.25 per
    // cent of 1000 pixels is 250, then 2.5, then 2.
    return roundHalfEven(roundHalfEven(product) / 100.0);
}

// Walks inwards from both ends until each running count reaches its target. With counts 2, 4, 4,
// 2, a total of 12 and 25 per cent at each end, both targets are 3; the lower count goes 1, 4 and
// stops at bin 1, the upper one goes 1, 4 and stops at bin 2.
ThresholdBins perCentBins(std::span<const std::int32_t> counts, std::int64_t total, float lowerPerCent,
                          float upperPerCent) {
    if (counts.empty()) return {};
    const int last = static_cast<int>(counts.size()) - 1;

    const double lowerTarget = perCentTargetCount(total, lowerPerCent);
    double acc = roundHalfEven(counts[0] / 2.0);
    int i = 0;
    // The bin limit is needed because the end bins count only by half, so the running count may
    // never reach a high target.
    while (acc < lowerTarget && i < last) {
        ++i;
        acc = trapezoidStep(acc, counts[static_cast<std::size_t>(i - 1)], counts[static_cast<std::size_t>(i)]);
    }

    const double upperTarget = perCentTargetCount(total, upperPerCent);
    acc = roundHalfEven(counts[static_cast<std::size_t>(last)] / 2.0);
    int a = last;
    while (acc < upperTarget && a > 0) {
        --a;
        acc = trapezoidStep(acc, counts[static_cast<std::size_t>(a + 1)], counts[static_cast<std::size_t>(a)]);
    }

    // When the two ends meet or cross, the full range is used instead. With the counts above and
    // 50 per cent at each end, the walks stop at bins 2 and 1, so the result is 0 and 3.
    if (i >= a) return {0, last};
    return {i, a};
}

// Spreads the bins evenly over the range: range 255, bin 2048 of 4095 and minimum 0 give 127.53,
// so 128. The limits are applied before the cast, as converting a double outside the 32-bit range
// is undefined.
std::int32_t intThresholdOfBin(std::int64_t range, int bin, int lastBin, std::int32_t minimum) {
    const double value =
        roundHalfEven(static_cast<double>(range) * bin / lastBin + static_cast<double>(minimum));
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(value, lo, hi));
}

// The same interpolation in single precision, without rounding to a whole number; bin 0 gives the
// minimum itself.
float floatThresholdOfBin(float range, int bin, int lastBin, float minimum) {
    const float step = range * static_cast<float>(bin) / static_cast<float>(lastBin);
    return minimum + step;
}

void perCentToAbsolute(const OpenImagePart& open, ViewPart& view, float lowerPerCent, float upperPerCent) {
    const ImageStore& img = open.image;
    view.display.intensityHistogram = buildHistogram(img);
    DisplayThresholds& t = view.display.thresholds;
    const auto total = static_cast<std::int64_t>(img.pixelCount());
    const ThresholdBins bins = perCentBins(view.display.intensityHistogram, total, lowerPerCent, upperPerCent);
    setThresholdsOfBins(t, img, img.isFloat, bins, kLastBin, t.lowerOn, t.upperOn);
}

// Only the two per cent texts and the histogram are written; the absolute thresholds are read and
// stay as they are.
void absoluteToPerCent(const OpenImagePart& open, ViewPart& view) {
    const ImageStore& img = open.image;
    view.display.intensityHistogram = buildHistogram(img);
    DisplayThresholds& t = view.display.thresholds;
    const auto& counts = view.display.intensityHistogram;
    const auto total = static_cast<std::int64_t>(img.pixelCount());

    const int lowerBin = thresholdBin(img, t.lowerInt, t.lowerFloat);
    // The first bin counts by half, as in perCentBins, so a threshold in bin 0 still shows a
    // share: 10 of 100 pixels there give "5.00".
    double acc = roundHalfEven(counts[0] / 2.0);
    for (int k = 1; k <= lowerBin; ++k)
        acc = trapezoidStep(acc, counts[static_cast<std::size_t>(k - 1)], counts[static_cast<std::size_t>(k)]);
    t.lowerPerCentText = perCentText(acc, total);

    const int upperBin = thresholdBin(img, t.upperInt, t.upperFloat);
    if (img.isFloat) {
        // Float images count the upper share as the plain sum of the bins from the
        // threshold's bin up.
        acc = 0;
        for (int k = upperBin; k <= kLastBin; ++k) acc += counts[static_cast<std::size_t>(k)];
    } else {
        // Integer images mirror the lower count from the top bin down, so the threshold's own bin
        // is counted by half, not in full as for float images.
        acc = roundHalfEven(counts[kLastBin] / 2.0);
        for (int k = kLastBin - 1; k >= upperBin; --k)
            acc = trapezoidStep(acc, counts[static_cast<std::size_t>(k + 1)], counts[static_cast<std::size_t>(k)]);
    }
    t.upperPerCentText = perCentText(acc, total);
}

}  // namespace quorvix
