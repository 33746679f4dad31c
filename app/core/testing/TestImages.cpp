// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "TestImages.h"

#include <algorithm>

namespace quorvix::testing {
namespace {

// Fills a session's image store from a function of position and brings the state that depends on
// the image in line with it. Both loaders set size, type and pixels, then take the extremes from
// the stored pixels, and only then run the shared reset, which reads width and height back from
// the store. T picks the integer or float threshold fields, so it must match the pixel kind.
template <typename T>
void resetPerImageState(Session& s, T minimum, T maximum) {
    s.image.minMaxDiffer = minimum != maximum;
    s.roiImage.minMaxDiffer = s.image.minMaxDiffer;
    s.roiImage.width = s.image.width;
    s.roiImage.height = s.image.height;
    s.roiImage.upToDate = false;
    s.roiHistogram.upToDate = false;
    s.xProjection.upToDate = false;
    s.yProjection.upToDate = false;
    s.centroid = {};
    s.analysis.intensityInverted = false;
    s.display.displayInverted = false;
    // Corners are 1-based, so a 4 by 3 image gives 1, 1, 4, 3. The 16-bit cast keeps sizes up to
    // 32767.
    s.roi.roi1 = RoiRect{false, 1, 1, static_cast<std::int16_t>(s.image.width),
                         static_cast<std::int16_t>(s.image.height)};
    // RoI 2 goes back to the whole image but keeps its on flag from before the load.
    s.roi.roi2 = RoiRect{s.roi.roi2.on, 1, 1, static_cast<std::int16_t>(s.image.width),
                         static_cast<std::int16_t>(s.image.height)};
    s.roi.subtract = true;
    s.roi.projectionMean = true;
    auto& d = s.analysis.dataThresholds;
    auto& t = s.display.thresholds;
    d.lowerOn = d.upperOn = t.lowerOn = t.upperOn = false;
    if constexpr (std::is_same_v<T, float>) {
        d.lowerFloat = t.lowerFloat = minimum;
        d.upperFloat = t.upperFloat = maximum;
    } else {
        d.lowerInt = t.lowerInt = minimum;
        d.upperInt = t.upperInt = maximum;
    }
}

}  // namespace

void loadIntImage(Session& s, std::int32_t width, std::int32_t height,
                  const std::function<std::int32_t(int x, int y)>& value, std::int16_t dataType) {
    ImageStore& img = s.image;
    img.width = width;
    img.height = height;
    img.dataType = dataType;
    img.isFloat = false;
    img.intPixels.assign(img.pixelCount(), 0);
    // Row y = 1 is stored first: with width 4, (3, 2) lands at index 1 * 4 + 2 = 6.
    for (int y = 1; y <= height; ++y)
        for (int x = 1; x <= width; ++x)
            img.intPixels[static_cast<std::size_t>((y - 1) * width + (x - 1))] = value(x, y);
    // The iterators are dereferenced below, so the image needs at least one pixel.
    auto [lo, hi] = std::minmax_element(img.intPixels.begin(), img.intPixels.end());
    img.intMin = *lo;
    img.intMax = *hi;
    resetPerImageState(s, img.intMin, img.intMax);
}

void loadFloatImage(Session& s, std::int32_t width, std::int32_t height,
                    const std::function<float(int x, int y)>& value, std::int16_t dataType) {
    ImageStore& img = s.image;
    img.width = width;
    img.height = height;
    img.dataType = dataType;
    img.isFloat = true;
    img.floatPixels.assign(img.pixelCount(), 0.0f);
    for (int y = 1; y <= height; ++y)
        for (int x = 1; x <= width; ++x)
            img.floatPixels[static_cast<std::size_t>((y - 1) * width + (x - 1))] = value(x, y);
    auto [lo, hi] = std::minmax_element(img.floatPixels.begin(), img.floatPixels.end());
    img.floatMin = *lo;
    img.floatMax = *hi;
    resetPerImageState(s, img.floatMin, img.floatMax);
}

}  // namespace quorvix::testing
