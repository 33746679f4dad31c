// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "HistogramPlot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "NumberFormat.h"
#include "PlotDrawing.h"
#include "PlotRounding.h"

namespace quorvix {

using plot_rounding::coordinate;
using plot_rounding::nearest64;

namespace {

// The ROI image's range as the histogram bins it: lo, hi and range = hi - lo, or 255
// when lo is not below hi.
struct BinRange {
    // Selects which triple below binRange fills; the other one keeps its defaults and must not be
    // read.
    bool isFloat = false;
    // 64 bits wide so that hi - lo and the later product with 255 have room for the whole span of
    // 32-bit pixel values.
    std::int64_t intLo = 0, intHi = 0, intRange = 255;
    float floatLo = 0, floatHi = 0, floatRange = 255;

    double lo() const { return isFloat ? floatLo : static_cast<double>(intLo); }
    double hi() const { return isFloat ? floatHi : static_cast<double>(intHi); }

    // Position in bins of an intensity value t (may lie outside 0 ... 255).
    double binPosition(double t, std::int64_t tInt) const {
        // The float branch works in single precision and uses t; the integer branch uses tInt,
        // multiplies before it divides and so loses nothing until the final division. With lo 100
        // and hi 300, the value 150 gives 50 * 255 / 200 = 63.75. A value below lo gives a
        // negative position.
        if (isFloat) {
            const float p = (static_cast<float>(t) - floatLo) * 255.0f / floatRange;
            return p;
        }
        return static_cast<double>((tInt - intLo) * 255) / static_cast<double>(intRange);
    }
};

BinRange binRange(const ImageStore& image, const RoiImage& roiImage) {
    BinRange r;
    r.isFloat = image.isFloat;
    if (r.isFloat) {
        r.floatLo = roiImage.floatMin;
        r.floatHi = roiImage.floatMax;
        // The fallback keeps the divisor in binPosition from being zero for a flat image. If each
        // pixel is 7, the value 7 lies at position 0 and 8 at position 1.
        r.floatRange = r.floatLo < r.floatHi ? r.floatHi - r.floatLo : 255.0f;
    } else {
        r.intLo = roiImage.intMin;
        r.intHi = roiImage.intMax;
        r.intRange = r.intLo < r.intHi ? r.intHi - r.intLo : 255;
    }
    return r;
}

struct Marker {
    const char* prefix;
    double value;        // the threshold as a real
    std::int64_t whole;  // the threshold of an integer image
};

// Places a pair of thresholds on the bin axis. The lower line is moved half a bar to the left and
// the upper one half a bar to the right, so that the two enclose the bars of the bins they name.
// The lower label starts at the bottom end of its line and the upper one ends at the top of its
// line, which keeps the two apart when the thresholds are close together.
void thresholdMarkers(PlotBuilder& b, const ImageStore& image, const DataThresholds& data,
                      const DisplayThresholds& display, const BinRange& range, bool dataMarkers) {
    const PlotGeometry& g = b.geometry();
    Marker lower{}, upper{};
    // Both forms of each threshold are kept: value feeds the label and the float position, whole
    // feeds the exact integer position.
    if (dataMarkers) {
        const DataThresholds& t = data;
        lower = {"Data Lo ", image.isFloat ? t.lowerFloat : static_cast<double>(t.lowerInt), t.lowerInt};
        upper = {"Data Hi ", image.isFloat ? t.upperFloat : static_cast<double>(t.upperInt), t.upperInt};
    } else {
        const DisplayThresholds& t = display;
        lower = {"Display Lo ", image.isFloat ? t.lowerFloat : static_cast<double>(t.lowerInt), t.lowerInt};
        upper = {"Display Hi ", image.isFloat ? t.upperFloat : static_cast<double>(t.upperInt), t.upperInt};
    }
    const double bottom = g.T + g.H + g.tickLen;
    const double top = g.T - g.tickLen;

    const double pl = range.binPosition(lower.value, lower.whole);
    // The axis spans 255 bin steps over the width W. With W = 510 and half = 1, position 51 lands
    // at L + 102 - 1 = L + 101.
    const double xl = coordinate(pl / 255.0 * g.W + g.L - g.half);
    b.markerLine({xl, bottom}, {xl, top});
    // The labels stay on the surface also when a threshold lies near or beyond the
    // ends of the intensity axis.
    b.centredTextInside(xl, bottom, lower.prefix + formatPattern(lower.value, image.valueFormat));

    const double pu = range.binPosition(upper.value, upper.whole);
    const double xu = coordinate(pu / 255.0 * g.W + g.L + g.half);
    b.markerLine({xu, bottom}, {xu, top});
    std::string label = upper.prefix + formatPattern(upper.value, image.valueFormat);
    // Measured before the label is moved away in the next call; the height is what lifts the text
    // above the line's top end.
    const double height = b.measure(label).height;
    b.centredTextInside(xu, top - height, std::move(label));
}

// One surface Y per bin, in bin order, as staircase expects. The plan must have been made for the
// same value of linear, because its scale and bounds belong to either the counts or their
// logarithms, not to both.
std::vector<double> barLevels(const PlotGeometry& g, const AxisPlan& plan, const RoiHistogram& h, bool linear) {
    std::vector<double> out;
    out.reserve(h.counts.size());
    for (std::size_t k = 0; k < h.counts.size(); ++k) {
        const double scaled = linear ? static_cast<double>(plan.scale) * h.counts[k]
                                     : static_cast<double>(plan.scale * h.logCounts[k]);
        out.push_back(coordinate(verticalPosition(g, plan, scaled)));
    }
    return out;
}

}  // namespace

std::string histogramValueTitle(const RoiState& roi, bool linear) {
    return std::string(linear ? "Number of Pixels (Lin Scale)" : "Number of Pixels (Log Scale)") + roiSuffix(roi);
}

// Fixes the geometry first, since the builder copies it and the later steps place their items by
// it, then appends frame, grid, markers, labels and ticks, with the staircase last. The geometry
// is returned with the items so that histogramReadout can map the mouse back through the same
// numbers.
PlotDrawing drawHistogram(const OpenImagePart& open, const AnalysisSettingsPart& settings,
                          const AnalysisResultsPart& results, const DisplayThresholds& display, const AxisPlan& plan,
                          const PlotSurface& surface, const HistogramOptions& options) {
    PlotDrawing out;
    out.geometry = plotGeometry(surface.width, surface.height, plan.hRange, true);
    const PlotGeometry& g = out.geometry;
    PlotBuilder b(surface, g);
    b.titleAndFrame(open.names.baseName + open.names.extension);

    if (options.linear) {
        // Grid lines stand at multiples of 50 bins but keep more than 50 surface units away from
        // both sides. With W = 510 the lines for bins 50, 100, 150 and 200 are drawn, while bin 0
        // (at L) and bin 250 (at L + 500) are left out.
        for (std::int32_t k = 0; k <= 255; k += 50) {
            const double x = coordinate(k / 255.0 * g.W + g.L);
            if (g.L + 50 < x && x < g.L + g.W - 50) b.gridLine({x, g.T + g.H}, {x, g.T});
        }
    }

    const BinRange range = binRange(open.image, results.roiImage);
    if (!settings.roi.roi2.on)
        thresholdMarkers(b, open.image, settings.analysis.dataThresholds, display, range, options.dataMarkers);

    const double below = g.T + g.H + 0.08 * g.surfaceHeight;
    // For a flat image Min and Max show the same number, although binRange then spreads the axis
    // over 255 units.
    b.centredText(g.L - g.half, below, "Min " + formatPattern(range.lo(), open.image.valueFormat));
    b.centredText(g.L + g.W, below, "Max " + formatPattern(range.hi(), open.image.valueFormat));
    b.centredText(g.surfaceWidth / 2.0, below, "Intensity");

    // valueTicks labels each tick with v / scale, which on the logarithmic scale would be a
    // logarithm and not a number of pixels.
    if (options.linear) b.valueTicks(plan);

    const std::string title = histogramValueTitle(settings.roi, options.linear);
    // Never cut by the surface's left edge (see the projection plots).
    b.text(std::max(0.0, g.L - b.measure(title).width / 3.0), g.vTitleY, title);

    b.staircase(plan, 0, barLevels(g, plan, results.roiHistogram, options.linear));
    out.items = b.take();
    return out;
}

// Reverses the placement of the bars: bar k is centred on L + k / 255 * W, so rounding to the
// nearest bin finds the bar under the mouse. With W = 510, a mouse at L + 102 gives bin 51; for an
// image from 100 to 300 the intensity shown is 100 + 51 * 200 / 255 = 140. A mouse on or beyond
// the frame's inner edges gives an empty readout.
PlotReadout histogramReadout(const OpenImagePart& open, const AnalysisResultsPart& results, const AxisPlan& plan,
                             const PlotGeometry& geometry, double mouseX) {
    const double xr = roundHalfEven(mouseX);
    if (xr <= geometry.L || xr >= geometry.L + geometry.W) return {};
    const std::int64_t k = nearest64((xr - geometry.L) / geometry.W * 255.0);
    // k indexes the counts below, so it has to be within 0 ... 255 from here on.
    if (k < 0 || k > 255) return {};
    const BinRange range = binRange(open.image, results.roiImage);
    double intensity = 0;
    if (range.isFloat) {
        const float product = range.floatRange * static_cast<float>(k);
        intensity = static_cast<double>(range.floatLo + product / 255.0f);
    } else {
        intensity = static_cast<double>(range.intLo) + static_cast<double>(k * range.intRange) / 255.0;
    }
    PlotReadout out;
    out.position = formatPattern(intensity, open.image.valueFormat);
    out.value = formatPattern(results.roiHistogram.counts[static_cast<std::size_t>(k)], plan.readoutFormat);
    return out;
}

}  // namespace quorvix
