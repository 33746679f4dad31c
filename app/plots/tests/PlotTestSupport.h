// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Helpers for the plot engine's tests: the ROI image filled straight from the image
// store, and a fixed-width text measure.
#include <cstddef>
#include <string_view>

#include "PlotPicture.h"
#include "Session.h"

namespace quorvix::testing {

// Fills session.roiImage from RoI 1 of the image store, combined with RoI 2 (same
// columns, rows offset by roi2.minY - roi1.minY) when both are on, and marks it up to
// date. Extremes and the histogram are left alone.
inline void fillRoiImage(Session& s) {
    const RoiRect& r1 = s.roi.roi1;
    const bool combine = r1.on && s.roi.roi2.on;
    const int d = s.roi.roi2.minY - r1.minY;
    RoiImage& roi = s.roiImage;
    roi.width = r1.maxX - r1.minX + 1;
    roi.height = r1.maxY - r1.minY + 1;
    const std::size_t n = static_cast<std::size_t>(roi.width) * static_cast<std::size_t>(roi.height);
    roi.intPixels.assign(n, 0);
    roi.floatPixels.assign(n, 0.0f);
    const auto at = [&](int x, int y) { return static_cast<std::size_t>((y - 1) * s.image.width + (x - 1)); };
    for (int y = r1.minY; y <= r1.maxY; ++y) {
        for (int x = r1.minX; x <= r1.maxX; ++x) {
            const std::size_t e = static_cast<std::size_t>((y - r1.minY) * roi.width + (x - r1.minX));
            if (s.image.isFloat) {
                float v = s.image.floatPixels[at(x, y)];
                if (combine) v = s.roi.subtract ? v - s.image.floatPixels[at(x, y + d)] : v + s.image.floatPixels[at(x, y + d)];
                roi.floatPixels[e] = v;
            } else {
                std::int32_t v = s.image.intPixels[at(x, y)];
                if (combine) v = s.roi.subtract ? v - s.image.intPixels[at(x, y + d)] : v + s.image.intPixels[at(x, y + d)];
                roi.intPixels[e] = v;
            }
        }
    }
    roi.upToDate = true;
}

// Sets RoI 1 to columns x0 ... x1 and rows y0 ... y1 (switched on).
inline void setRoi1(Session& s, int x0, int y0, int x1, int y1) {
    s.roi.roi1 = RoiRect{true, static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0),
                         static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1)};
}

// Every character 100 units wide, every text 200 high.
inline TextSize fixedWidthMeasure(std::string_view text) { return {100.0 * static_cast<double>(text.size()), 200.0}; }

}  // namespace quorvix::testing
