// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "SpectrumView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "AxisPlan.h"
#include "PlotDrawing.h"
#include "PlotGeometry.h"
#include "Wavelengths.h"

namespace quorvix::spectra {
namespace {

// Turns a session's projection, the overlays and the comparison options into drawing items, and
// converts between axis values, image columns and plot positions. drawSpectrumView either lays the
// overlays over the ordinary projection in its value scale, or draws comparison curves in a frame
// whose value axis comes from comparisonPlan. Both ways pass through addCurve, which takes each
// point from axis value to column to plot position. The legend and the measured interval follow
// last, since they need the geometry of the finished frame. For mouse input, columnAtPosition
// turns a plot position into a column and intervalOverColumns turns two columns into a line
// interval.
struct Curve {
    const Spectrum* spectrum;
    PlotColor color;
};

struct LegendEntry {
    std::string name;
    PlotColor color;
};

// The value axis of the comparison curves: the extremes of their finite values.
AxisPlan comparisonPlan(const AxisPlan& plan, const std::vector<const Spectrum*>& curves, double& lower,
                        double& upper) {
    // The reversed infinities let the first finite value set both ends. If no curve has a finite
    // value they stay reversed, which the check after the loop detects and turns into 0 to 0.
    lower = std::numeric_limits<double>::infinity();
    upper = -lower;
    for (const Spectrum* s : curves)
        for (double f : s->flux)
            if (std::isfinite(f)) {
                lower = std::min(lower, f);
                upper = std::max(upper, f);
            }
    if (!(lower <= upper)) lower = upper = 0;
    AxisPlan out = plan;
    ProjectionLimits limits;
    limits.scaleIsMean = true;
    limits.meanLower = lower;
    limits.meanUpper = upper;
    planProjectionValueAxis(out, limits);
    return out;
}

// The curve through the spectrum's points, placed on the session's columns and held
// inside the plot; a point that cannot be placed or has no value breaks it.
void addCurve(std::vector<PlotItem>& items, const Session& session, const AxisPlan& plan, const PlotGeometry& g,
              const Spectrum& s, PlotColor color, int width, double lower, double upper) {
    PlotPolyline piece;
    piece.color = color;
    piece.width = width;
    // Ends the current piece at a gap. A lone point between two gaps makes no line and is dropped;
    // colour and width stay set for the next piece.
    const auto flush = [&] {
        if (piece.points.size() >= 2) items.push_back(piece);
        piece.points.clear();
    };
    const double left = g.L - g.half, right = g.L + g.W + g.half;
    for (std::size_t i = 0; i < s.axis.size() && i < s.flux.size(); ++i) {
        // The spectrum's own calibrated flag chooses the conversion: wavelengths go through the
        // session's calibration, so an overlay with another dispersion still lands on the right
        // columns, while uncalibrated values already are columns.
        const auto column = columnOfAxisValue(session.calibration, session.image.width, s.axis[i], s.calibrated);
        const double f = s.flux[i];
        if (!column || !std::isfinite(f)) {
            flush();
            continue;
        }
        const double x = horizontalPosition(g, plan, *column);
        if (x < left || x > right) {
            flush();
            continue;
        }
        // Clamped twice: the value to the limits before scaling, then the position to the frame. A
        // peak beyond the limits therefore runs along the edge instead of breaking the curve.
        // std::clamp requires lower <= upper.
        const double y = verticalPosition(g, plan, static_cast<double>(plan.scale) * std::clamp(f, lower, upper));
        piece.points.push_back({std::round(x), std::round(std::clamp(y, g.T, g.T + g.H))});
    }
    flush();
}

// The block is right-aligned on its widest name, and all samples start at one position. With a
// widest name of 400, samples begin 400 + 75 + 300 = 775 left of the inset edge.
void addLegend(std::vector<PlotItem>& items, const PlotSurface& surface, const PlotGeometry& g,
               const std::vector<LegendEntry>& entries) {
    if (entries.empty()) return;
    const auto measure = [&](const std::string& t) { return surface.measure ? surface.measure(t) : TextSize{}; };
    double textWidth = 0;
    for (const LegendEntry& e : entries) textWidth = std::max(textWidth, measure(e.name).width);
    // The floor of 1 keeps the rows moving down even if the measured height is zero.
    const double rowHeight = std::max(measure("Ag").height, 1.0);
    constexpr double kInset = 90, kSample = 300, kGap = 75;
    const double right = g.L + g.W - kInset;
    const double sampleLeft = right - textWidth - kGap - kSample;
    double top = g.T + kInset;
    for (const LegendEntry& e : entries) {
        const double middle = std::round(top + rowHeight / 2);
        items.push_back(PlotLine{{sampleLeft, middle}, {sampleLeft + kSample, middle}, 2, e.color, false});
        items.push_back(PlotText{sampleLeft + kSample + kGap, top, e.name});
        top += rowHeight;
    }
}

void addMeasuredInterval(std::vector<PlotItem>& items, const Session& session, const AxisPlan& plan,
                         const PlotGeometry& g, const SpectrumView& view) {
    if (!view.measured) return;
    // Each end is placed on its own, so an end outside the calibration or the frame loses only its
    // own line.
    for (double end : {view.measured->from, view.measured->to}) {
        const auto column = columnOfAxisValue(session.calibration, session.image.width, end, view.measuredInNm);
        if (!column) continue;
        const double x = std::round(horizontalPosition(g, plan, *column));
        if (x < g.L || x > g.L + g.W) continue;
        items.push_back(PlotLine{{x, g.T}, {x, g.T + g.H}, 1, kMeasuredIntervalColor, true});
    }
}

}  // namespace

// Searches neighbouring column pairs from column 1 and takes the first pair that encloses the
// value. With 500.0 nm at column 10 and 500.4 at 11, 500.1 gives 10.25. Column numbers are
// returned without a range check, so callers must test the position themselves. The scan runs once
// for every calibrated point drawn.
std::optional<double> columnOfAxisValue(const Calibration& cal, std::int32_t width, double value, bool nm) {
    if (!std::isfinite(value)) return std::nullopt;
    if (!nm) return value;
    if (!cal.available || width < 2) return std::nullopt;
    const std::int32_t last = std::min<std::int32_t>(width, static_cast<std::int32_t>(cal.wavelength.size()));
    for (std::int32_t x = 1; x < last; ++x) {
        const double w0 = wavelengthOfColumn(cal, x), w1 = wavelengthOfColumn(cal, x + 1);
        // Equal neighbours would make the division below one by zero.
        if (w0 == w1) {
            if (value == w0) return x;
            continue;
        }
        // Dividing by the signed step makes this work for falling wavelengths too: from 500.4 to
        // 500.0, the value 500.3 gives -0.1 / -0.4 = 0.25.
        const double t = (value - w0) / (w1 - w0);
        if (t >= 0 && t <= 1) return x + t;
    }
    return std::nullopt;
}

bool comparable(const Spectrum& a, const Spectrum& b) { return a.calibrated == b.calibrated; }

PlotDrawing drawSpectrumView(const Session& session, const AxisPlan& plan, const PlotSurface& surface,
                             const SpectrumView& view) {
    const ComparisonOptions& o = view.options;
    // Requiring an overlay here is what makes overlays.front() and shown[1] valid in the
    // comparison branch.
    const bool comparing = !view.overlays.empty() && (o.normalise || o.ratio || o.difference);
    std::vector<LegendEntry> legend;
    PlotDrawing out;

    if (!comparing) {
        out = drawSpectrum(session, plan, surface);
        const ProjectionLimits& limits = session.analysis.xLimits;
        if (!view.overlays.empty()) legend.push_back({view.currentName, kPlotBlack});
        for (std::size_t i = 0; i < view.overlays.size(); ++i) {
            const PlotColor color = kOverlayColors[i % kOverlayColors.size()];
            addCurve(out.items, session, plan, out.geometry, view.overlays[i].spectrum, color, surface.frameWidth,
                     limits.displayLower, limits.displayUpper);
            legend.push_back({view.overlays[i].name, color});
        }
    } else {
        // The curves compared, each divided by its median when asked.
        std::vector<Spectrum> shown;
        // shown[0] is the current spectrum and shown[i + 1] is overlay i. The list must be
        // complete before curves takes pointers into it, because a later push_back could move its
        // elements.
        shown.push_back(o.normalise ? normalisedByMedian(view.current) : view.current);
        for (const Overlay& overlay : view.overlays)
            shown.push_back(o.normalise ? normalisedByMedian(overlay.spectrum) : overlay.spectrum);

        std::vector<Curve> curves;
        std::string title;
        // Declared outside the branch because curves keeps its address until the drawing is done.
        // If the axes differ in kind or commonGrid gives nothing, it stays empty: the frame, title
        // and legend appear without a curve.
        Spectrum compared;
        if (o.ratio || o.difference) {
            const std::string& first = view.overlays.front().name;
            const auto grid = comparable(shown[0], shown[1]) ? commonGrid(shown[0], shown[1]) : std::nullopt;
            // Ratio wins when both options are set, here as in the title and the legend. Only the
            // first overlay takes part.
            if (grid) compared = o.ratio ? ratio(grid->a, grid->b) : difference(grid->a, grid->b);
            title = o.ratio ? "Ratio" : "Difference";
            if (o.normalise) title = "Normalised " + title;
            curves.push_back({&compared, kPlotBlack});
            legend.push_back({view.currentName + (o.ratio ? " / " : " - ") + first, kPlotBlack});
        } else {
            title = "Normalised Intensity";
            legend.push_back({view.currentName, kPlotBlack});
            curves.push_back({&shown[0], kPlotBlack});
            for (std::size_t i = 0; i < view.overlays.size(); ++i) {
                const PlotColor color = kOverlayColors[i % kOverlayColors.size()];
                curves.push_back({&shown[i + 1], color});
                legend.push_back({view.overlays[i].name, color});
            }
        }
        std::vector<const Spectrum*> values;
        for (const Curve& c : curves) values.push_back(c.spectrum);
        double lower = 0, upper = 0;
        const AxisPlan valuePlan = comparisonPlan(plan, values, lower, upper);
        out = drawSpectrumFrame(session, valuePlan, surface, title);
        for (const Curve& c : curves)
            addCurve(out.items, session, valuePlan, out.geometry, *c.spectrum, c.color, surface.frameWidth, lower,
                     upper);
    }
    addLegend(out.items, surface, out.geometry, legend);
    addMeasuredInterval(out.items, session, plan, out.geometry, view);
    return out;
}

// Linear from a0 at the left edge to a0 + hRange at the right: with a0 = 10 and hRange = 400, a
// quarter of the way across gives 110. Positions outside the frame extrapolate, and a zero width
// gives a0.
double columnAtPosition(const AxisPlan& plan, const PlotGeometry& geometry, double x) {
    return geometry.W != 0 ? (x - geometry.L) / geometry.W * plan.hRange + plan.a0 : plan.a0;
}

std::optional<LineInterval> intervalOverColumns(const Spectrum& s, std::int32_t firstColumn, double c0, double c1,
                                                std::string name) {
    const auto n = static_cast<std::int64_t>(std::min(s.axis.size(), s.flux.size()));
    if (n == 0 || !std::isfinite(c0) || !std::isfinite(c1)) return std::nullopt;
    if (c0 > c1) std::swap(c0, c1);
    // Rounds each end to the nearest column, ties going outward, then to an index. With
    // firstColumn 11, a drag from 12.7 to 15.2 takes columns 13 to 15, indices 2 to 4.
    const auto first = std::max<std::int64_t>(static_cast<std::int64_t>(std::ceil(c0 - 0.5)) - firstColumn, 0);
    const auto last = std::min<std::int64_t>(static_cast<std::int64_t>(std::floor(c1 + 0.5)) - firstColumn, n - 1);
    if (first > last) return std::nullopt;
    const auto at = [&](std::int64_t i) { return s.axis[static_cast<std::size_t>(i)]; };
    // Half way to the neighbour, or half a step beyond an end of the spectrum.
    const auto outside = [&](std::int64_t i, std::int64_t toward) {
        if (toward >= 0 && toward < n) return (at(i) + at(toward)) / 2;
        // The neighbour on the other side, used where the spectrum ends: for axis 400.0, 400.2 the
        // lower edge becomes 399.9. A spectrum of one point has neither neighbour and gets half an
        // axis unit on each side.
        const std::int64_t inner = 2 * i - toward;
        return inner >= 0 && inner < n ? at(i) + (at(i) - at(inner)) / 2 : at(i) + (toward - i) * 0.5;
    };
    const double unit = s.calibrated ? 1e4 : 10;
    const auto rounded = [unit](double v) { return std::round(v * unit) / unit; };
    LineInterval interval;
    interval.name = std::move(name);
    interval.from = rounded(outside(first, first - 1));
    interval.to = rounded(outside(last, last + 1));
    return interval;
}

std::string shiftText(const Shift& shift, bool calibrated) {
    char text[96];
    if (calibrated)
        std::snprintf(text, sizeof text, "Shift %+.3f nm %+.1f km/s", shift.axis, shift.kms);
    else
        std::snprintf(text, sizeof text, "Shift %+.2f px", shift.axis);
    return text;
}

}  // namespace quorvix::spectra
