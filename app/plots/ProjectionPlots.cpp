// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ProjectionPlots.h"

#include <algorithm>
#include <cmath>

#include "NumberFormat.h"
#include "PlotDrawing.h"
#include "PlotRounding.h"
#include "Wavelengths.h"

namespace quorvix {

using plot_rounding::coordinate;
using plot_rounding::nearest64;

namespace {

// Shared by the value-axis title of both projection plots and by the profile's readout caption.
// drawSpectrumFrame also rebuilds the title from it to find that text again, so a change of
// wording here reaches all three.
const char* valueTitle(const ProjectionLimits& limits) {
    return limits.scaleIsMean ? "Mean Intensity" : "Sum Intensity";
}

// The projection value of element k as plotted (Mean or Sum scale).
template <std::size_t N>
double plottedValue(const Projection<N>& p, const ProjectionLimits& limits, std::int32_t k) {
    // The arrays are indexed by the 1-based column or row number itself, with no offset from the
    // RoI's first element.
    const auto i = static_cast<std::size_t>(k);
    return limits.scaleIsMean ? p.mean[i] : p.sum[i];
}

// Elements first ... last of the projection exist (indices 1 ... N).
template <std::size_t N>
bool validRange(std::int32_t first, std::int32_t last) {
    // The order of the tests matters: first >= 1 and first <= last make last positive before it is
    // cast to an unsigned type. A range with first above last counts as invalid, which is how
    // drawSpectrumFrame asks for a drawing without a curve.
    return first >= 1 && first <= last && static_cast<std::size_t>(last) <= N;
}

// Ticks fall on multiples of hStep, not at fixed distances from the left edge: with a0 = 101, a1 =
// 300 and hStep = 50 they stand at 150, 200, 250 and 300. hStep must not be zero, since it is the
// divisor of the remainder.
void pixelTicks(PlotBuilder& b, const AxisPlan& plan) {
    const PlotGeometry& g = b.geometry();
    for (std::int32_t k = plan.a0; k <= plan.a1; ++k) {
        if (k % plan.hStep != 0) continue;
        const double x = coordinate(horizontalPosition(g, plan, k));
        b.horizontalTick(x, formatPattern(k, "###0"), plan.hStep);
    }
}

// Ticks at the wavelengths wlFirst, wlFirst + wlStep, ... wlLast, placed between the
// two columns whose wavelengths enclose them. The column cursor only moves forward;
// it stops at the last column of RoI 1 so that it never reads past the calibration.
void wavelengthTicks(PlotBuilder& b, const AxisPlan& plan, const Calibration& cal, std::int32_t lastColumn) {
    const PlotGeometry& g = b.geometry();
    std::int32_t i = plan.a0 - 1;
    for (std::int64_t lambda = plan.wlFirst; lambda <= plan.wlLast; lambda += plan.wlStep) {
        do {
            ++i;
        } while (i < lastColumn && wavelengthOfColumn(cal, i) < lambda);
        // Written as a negated >= so that a wavelength that is not a number also ends the ticks;
        // it ends the search loop above as well, because its < comparison is false.
        if (i > lastColumn || !(wavelengthOfColumn(cal, i) >= lambda)) return;
        const double below = wavelengthOfColumn(cal, i - 1);
        const double step = static_cast<double>(wavelengthOfColumn(cal, i)) - below;
        // Linear interpolation between columns i - 1 and i. With 499.6 at column 40, 500.1 at
        // column 41 and lambda = 500, u is 0.4 / 0.5 = 0.8, so the tick belongs at 40.8; for a0 =
        // 1, hRange = 100, W = 1000 and L = 50 that is x = 448. A zero or non-finite step would
        // spoil the division, so u is then 0 and the tick sits on column i - 1.
        const double u = step != 0.0 && std::isfinite(step) ? (static_cast<double>(lambda) - below) / step : 0.0;
        const double x = coordinate((u + (i - 1) - plan.a0) / plan.hRange * g.W + g.L);
        b.horizontalTick(x, formatPattern(static_cast<double>(lambda), "###0.0"), plan.hStep);
    }
}

// Gives one vertical coordinate per element, in element order, for the staircase. The caller must
// have checked the range, because the elements are read without a bounds test.
template <std::size_t N>
std::vector<double> levels(const PlotGeometry& g, const AxisPlan& plan, const Projection<N>& p,
                           const ProjectionLimits& limits, std::int32_t first, std::int32_t last) {
    std::vector<double> out;
    out.reserve(static_cast<std::size_t>(last - first + 1));
    for (std::int32_t k = first; k <= last; ++k) {
        double value = plottedValue(p, limits, k);
        // This test has to come before the limits: comparisons with NaN are false, so the value
        // would pass both unchanged, and coordinate would turn it into 0, the top of the surface.
        if (std::isnan(value)) {
            // A value that is not a number (a float image holding infinities) has no
            // level: its column stays on the baseline.
            out.push_back(g.T + g.H);
            continue;
        }
        // The display limits are in the projection's own units, so the value is held to them
        // before plan.scale is applied. Infinities and values beyond manual limits are drawn at
        // the nearer limit.
        if (value < limits.displayLower) value = limits.displayLower;
        if (value > limits.displayUpper) value = limits.displayUpper;
        out.push_back(coordinate(verticalPosition(g, plan, static_cast<double>(plan.scale) * value)));
    }
    return out;
}

// Common path of the spectrum, the profile and the spectrum frame. The geometry is returned along
// with the items because the zoom and the readouts need the same one to turn mouse positions back
// into elements.
template <std::size_t N>
PlotDrawing drawProjection(const OpenImagePart& open, const RoiState& roi, const AxisPlan& plan,
                           const PlotSurface& surface, const Projection<N>& p, const ProjectionLimits& limits,
                           std::int32_t first, std::int32_t last, bool wavelengthAxis) {
    PlotDrawing out;
    out.geometry = plotGeometry(surface.width, surface.height, plan.hRange, false);
    PlotBuilder b(surface, out.geometry);
    const PlotGeometry& g = out.geometry;
    b.titleAndFrame(open.names.baseName + open.names.extension);

    if (wavelengthAxis)
        wavelengthTicks(b, plan, open.calibration, last);
    else
        pixelTicks(b, plan);
    const std::string axisTitle = wavelengthAxis ? "Wavelength (nm)" : "Pixel";
    // Centred on the whole surface, not on the plot area: a title 600 wide on a surface of 9000
    // starts at 4200.
    b.text((g.surfaceWidth - b.measure(axisTitle).width) / 2.0, g.T + g.H + g.hTitleGap, axisTitle);

    b.valueTicks(plan);
    const std::string title = valueTitle(limits) + roiSuffix(roi);
    // Centred on the plot's left edge, but never cut by the surface's edge: a long
    // title in a wide font would otherwise lose its first letters.
    b.text(std::max(0.0, g.L - b.measure(title).width / 2.0), g.vTitleY, title);

    // The range is checked before levels is called, since levels sizes its result from it and
    // indexes the projection with it.
    if (validRange<N>(first, last)) b.staircase(plan, first, levels(g, plan, p, limits, first, last));
    out.items = b.take();
    return out;
}

// Element k of the axis under the mouse at the (already rounded or floored) position x.
std::int64_t elementAt(const AxisPlan& plan, const PlotGeometry& g, double x) {
    // Inverse of horizontalPosition: with L = 500, W = 4000, hRange = 200 and a0 = 101, x = 1500
    // gives 1000 / 4000 * 200 + 101 = 151. The result is not limited to the axis, so callers clamp
    // or reject it.
    return nearest64((x - g.L) / g.W * plan.hRange + plan.a0);
}

}  // namespace

// The elements drawn come from shownRange and the ticks from the plan, so the plan has to be made
// for the same limits and RoI.
PlotDrawing drawSpectrum(const OpenImagePart& open, const AnalysisSettingsPart& settings,
                         const AnalysisResultsPart& results, const AxisPlan& plan, const PlotSurface& surface) {
    const RoiRect& r = settings.roi.roi1;
    const ElementRange shown = shownRange(settings.analysis.xLimits, r.minX, r.maxX);
    return drawProjection(open, settings.roi, plan, surface, results.xProjection, settings.analysis.xLimits,
                          shown.first, shown.last, plan.wavelengthMode);
}

// Rows carry no wavelength, so the axis is in pixels whatever the plan's wavelengthMode says.
PlotDrawing drawProfile(const OpenImagePart& open, const AnalysisSettingsPart& settings,
                        const AnalysisResultsPart& results, const AxisPlan& plan, const PlotSurface& surface) {
    const RoiRect& r = settings.roi.roi1;
    const ElementRange shown = shownRange(settings.analysis.yLimits, r.minY, r.maxY);
    return drawProjection(open, settings.roi, plan, surface, results.yProjection, settings.analysis.yLimits,
                          shown.first, shown.last, false);
}

PlotDrawing drawSpectrumFrame(const Session& session, const AxisPlan& plan, const PlotSurface& surface,
                              const std::string& title) {
    const RoiRect& r = session.roi.roi1;
    const ElementRange shown = shownRange(session.analysis.xLimits, r.minX, r.maxX);
    // An empty range leaves out the curve and keeps the rest of the drawing; the
    // projection's value title then gives way to the one asked for, placed alike.
    const ProjectionLimits limits;
    PlotDrawing out = drawProjection(session, session.roi, plan, surface, session.xProjection, limits, shown.first,
                                     shown.first - 1, plan.wavelengthMode);
    const std::string projectionTitle = valueTitle(limits) + roiSuffix(session.roi);
    for (PlotItem& item : out.items) {
        auto* text = std::get_if<PlotText>(&item);
        // The text alone is not enough, because the image's name is drawn too and could read the
        // same; the position tells the value title apart.
        if (text == nullptr || text->text != projectionTitle || text->top != out.geometry.vTitleY) continue;
        text->text = title;
        // Calling an empty std::function throws, so without a measure the width counts as 0 and
        // the title starts at the plot's left edge.
        const double width = surface.measure ? surface.measure(title).width : 0.0;
        text->left = std::max(0.0, out.geometry.L - width / 2.0);
        break;
    }
    return out;
}

// Returns false with the limits untouched when the drag is refused. On success only the shown
// range changes, so the caller has to plan and draw again.
bool zoomProjection(const OpenImagePart& open, AnalysisSettingsPart& settings, ProjectionAxis axis,
                    const AxisPlan& plan, const PlotGeometry& geometry, double fromX, double toX) {
    const bool x = axis == ProjectionAxis::X;
    const RoiRect& r = settings.roi.roi1;
    const std::int32_t first = x ? r.minX : r.minY;
    const std::int32_t last = x ? r.maxX : r.maxY;
    const std::int64_t a = elementAt(plan, geometry, std::min(fromX, toX));
    const std::int64_t b = elementAt(plan, geometry, std::max(fromX, toX));
    // Clamped while still 64 bits wide, so the narrowing cannot overflow. The bounds are those of
    // the RoI, not of the range now shown, so a drag that leaves a zoomed plot can take in
    // elements beyond it.
    const auto from = static_cast<std::int32_t>(std::clamp<std::int64_t>(a, first, last));
    const auto to = static_cast<std::int32_t>(std::clamp<std::int64_t>(b, first, last));
    // Both ends are included, so the drag covers to - from + 1 elements: 10 to 13 is four.
    if (to - from < kFewestZoomedElements - 1) return false;
    // A wavelength axis needs a span it can put ticks on; a narrower drag is ignored
    // rather than turning the axis into pixels.
    if (x && plan.wavelengthMode) {
        AxisPlan trial;
        if (!planWavelengthAxis(trial, open.calibration, from, to)) return false;
    }
    ProjectionLimits& limits = x ? settings.analysis.xLimits : settings.analysis.yLimits;
    limits.shownFirst = from;
    limits.shownLast = to;
    return true;
}

// The pair 0, 0 stands for the whole RoI, as resetProjectionLimits leaves it. The result tells
// whether anything changed.
bool showWholeRegion(AnalysisSettingsPart& settings, ProjectionAxis axis) {
    ProjectionLimits& limits = axis == ProjectionAxis::X ? settings.analysis.xLimits : settings.analysis.yLimits;
    if (limits.shownFirst == 0 && limits.shownLast == 0) return false;
    limits.shownFirst = 0;
    limits.shownLast = 0;
    return true;
}

PlotReadout spectrumReadout(const OpenImagePart& open, const AnalysisSettingsPart& settings,
                            const AnalysisResultsPart& results, const AxisPlan& plan, const PlotGeometry& geometry,
                            double mouseX) {
    const double x = std::floor(mouseX);
    if (!(geometry.L < x && x < geometry.L + geometry.W)) return {};
    const std::int64_t k = elementAt(plan, geometry, x);
    const RoiRect& r = settings.roi.roi1;
    const ElementRange shown = shownRange(settings.analysis.xLimits, r.minX, r.maxX);
    // k is compared in 64 bits before it is narrowed, and the RoI is checked against the array
    // size before the projection is read.
    if (k < shown.first || k > shown.last || !validRange<kMaxImageWidth>(r.minX, r.maxX)) return {};
    const auto column = static_cast<std::int32_t>(k);
    PlotReadout out;
    out.position = plan.wavelengthMode ? formatPattern(wavelengthOfColumn(open.calibration, column), "###0.0")
                                       : formatPattern(static_cast<double>(column), "###0");
    // The readout gives the projection value itself, neither scaled nor held to the display
    // limits, so it can lie outside the value axis.
    out.value = formatPattern(plottedValue(results.xProjection, settings.analysis.xLimits, column), plan.readoutFormat);
    return out;
}

// Works like spectrumReadout but rounds the mouse position instead of flooring it: with L = 50, a
// mouse at 50.7 becomes 51 and is inside the plot here, while the spectrum takes it as 50 and
// gives an empty readout.
PlotReadout profileReadout(const AnalysisSettingsPart& settings, const AnalysisResultsPart& results,
                           const AxisPlan& plan, const PlotGeometry& geometry, double mouseX) {
    const double x = roundHalfEven(mouseX);
    if (!(geometry.L < x && x < geometry.L + geometry.W)) return {};
    const std::int64_t k = elementAt(plan, geometry, x);
    const RoiRect& r = settings.roi.roi1;
    const ElementRange shown = shownRange(settings.analysis.yLimits, r.minY, r.maxY);
    if (k < shown.first || k > shown.last || !validRange<kMaxImageHeight>(r.minY, r.maxY)) return {};
    const auto row = static_cast<std::int32_t>(k);
    PlotReadout out;
    out.position = formatPattern(static_cast<double>(row), "###0");
    out.value = formatPattern(plottedValue(results.yProjection, settings.analysis.yLimits, row), plan.readoutFormat);
    return out;
}

std::string spectrumPositionCaption(const AxisPlan& plan) { return plan.wavelengthMode ? "Wavelength:" : "Pixel:"; }

std::string spectrumValueCaption(const ProjectionLimits& limits) {
    return limits.scaleIsMean ? "Mean Intensity:" : "Sum Intensity:";
}

// Uses the plot title's wording, without the colon that the spectrum's captions carry.
std::string profileValueCaption(const ProjectionLimits& limits) { return valueTitle(limits); }

}  // namespace quorvix
