// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "Centroid.h"

#include <algorithm>

#include "NumberFormat.h"
#include "Wavelength.h"

namespace quorvix {
namespace {

// Turns stored projections into the weighted mean column and row of RoI 1, then into display
// texts. Both compute functions hand centroidOver a projection, the RoI 1 bounds, the threshold
// range and a baseline, and keep the result in results.centroid behind one up-to-date flag per
// axis. centroidTexts formats only what is stored there, so the computations have to run before
// it.
struct Bounds {
    double lo;
    double hi;
};

Bounds dataBounds(const OpenImagePart& open, const AnalysisSettingsPart& settings) {
    const DataThresholds& d = settings.analysis.dataThresholds;
    if (open.image.isFloat) return {d.lowerFloat, d.upperFloat};
    return {static_cast<double>(d.lowerInt), static_cast<double>(d.upperInt)};
}

// Weighted mean position of the projection values between lo and hi over first ... last;
// the middle of the range when no weight remains. Positions outside the projection
// arrays (a broken region) are skipped.
template <std::size_t N>
double centroidOver(const Projection<N>& p, std::int32_t first, std::int32_t last, Bounds b, double baseline) {
    double sum = 0;
    double total = 0;
    const std::int32_t from = std::max<std::int32_t>(first, 1);
    const std::int32_t to = std::min<std::int32_t>(last, static_cast<std::int32_t>(N));
    for (std::int32_t i = from; i <= to; ++i) {
        // The projection is indexed by the 1-based image position itself, so entry 0 is never
        // read.
        const double m = p.mean[static_cast<std::size_t>(i)];
        if (b.lo <= m && m <= b.hi) {
            // sum gathers the weights and total the weights times position. With baseline 10 and
            // means 12 and 16 at positions 5 and 6, sum is 8, total is 46 and the centroid 5.75.
            sum = sum + (m - baseline);
            total = total + (m - baseline) * i;
        }
    }
    // The sum is also 0 when every accepted value equals the baseline, and dividing would then
    // give NaN.
    if (sum != 0) return total / sum;
    return (static_cast<double>(first) + static_cast<double>(last)) / 2;
}

}  // namespace

void computeCentroidX(const OpenImagePart& open, const AnalysisSettingsPart& settings, AnalysisResultsPart& results) {
    CentroidMeasurement& c = results.centroid;
    if (c.xUpToDate) return;
    const Bounds b = dataBounds(open, settings);
    const RoiRect& r = settings.roi.roi1;
    c.centroidX = centroidOver(results.xProjection, r.minX, r.maxX, b, b.lo);
    c.xUpToDate = true;
}

void computeCentroidY(const OpenImagePart& open, const AnalysisSettingsPart& settings, AnalysisResultsPart& results) {
    CentroidMeasurement& c = results.centroid;
    if (c.yUpToDate) return;
    const YProjection& p = results.yProjection;
    const RoiRect& r = settings.roi.roi1;
    // The thresholds still choose which rows count; meanMin only replaces the lower threshold as
    // the zero level of the weights.
    c.centroidY = centroidOver(p, r.minY, r.maxY, dataBounds(open, settings), p.meanMin);
    c.yUpToDate = true;
}

CentroidTexts centroidTexts(const Session& s) {
    const CentroidMeasurement& c = s.centroid;
    CentroidTexts t;
    t.x = formatPattern(c.centroidX, "###0.00");
    t.y = formatPattern(c.centroidY, "###0.00");
    if (s.roi.xUnitsWavelength && s.calibration.available) {
        // The conversion takes a whole column, so a centroid of 12.4 shows the wavelength of
        // column 12.
        const double column = roundHalfEven(c.centroidX);
        // A centroid is always inside RoI 1; the test only keeps the conversion defined.
        if (column >= 1 && column <= kMaxImageWidth)
            t.wavelength = pixelToWavelengthText(s, static_cast<std::int32_t>(column));
        t.wavelengthRightAligned = true;
    } else {
        t.wavelength = "No Cal";
    }
    t.area = formatPattern(s.area, "#######0");
    return t;
}

}  // namespace quorvix
