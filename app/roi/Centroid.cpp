#include "Centroid.h"

#include <algorithm>

#include "NumberFormat.h"
#include "Wavelength.h"

namespace quorvix {
namespace {

struct Bounds {
    double lo;
    double hi;
};

Bounds dataBounds(const Session& s) {
    const DataThresholds& d = s.analysis.dataThresholds;
    if (s.image.isFloat) return {d.lowerFloat, d.upperFloat};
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
        const double m = p.mean[static_cast<std::size_t>(i)];
        if (b.lo <= m && m <= b.hi) {
            sum = sum + (m - baseline);
            total = total + (m - baseline) * i;
        }
    }
    if (sum != 0) return total / sum;
    return (static_cast<double>(first) + static_cast<double>(last)) / 2;
}

}  // namespace

void computeCentroidX(Session& s) {
    CentroidMeasurement& c = s.analysis.centroid;
    if (c.xUpToDate) return;
    const Bounds b = dataBounds(s);
    c.centroidX = centroidOver(s.analysis.xProjection, s.roi.roi1.minX, s.roi.roi1.maxX, b, b.lo);
    c.xUpToDate = true;
}

void computeCentroidY(Session& s) {
    CentroidMeasurement& c = s.analysis.centroid;
    if (c.yUpToDate) return;
    const YProjection& p = s.analysis.yProjection;
    c.centroidY = centroidOver(p, s.roi.roi1.minY, s.roi.roi1.maxY, dataBounds(s), p.meanMin);
    c.yUpToDate = true;
}

CentroidTexts centroidTexts(const Session& s) {
    const CentroidMeasurement& c = s.analysis.centroid;
    CentroidTexts t;
    t.x = formatPattern(c.centroidX, "###0.00");
    t.y = formatPattern(c.centroidY, "###0.00");
    if (s.roi.xUnitsWavelength && s.calibration.available) {
        const double column = roundHalfEven(c.centroidX);
        // A centroid is always inside RoI 1; the test only keeps the conversion defined.
        if (column >= 1 && column <= kMaxImageWidth)
            t.wavelength = pixelToWavelengthText(s, static_cast<std::int32_t>(column));
        t.wavelengthRightAligned = true;
    } else {
        t.wavelength = "No Cal";
    }
    t.area = formatPattern(s.analysis.area, "#######0");
    return t;
}

}  // namespace quorvix
