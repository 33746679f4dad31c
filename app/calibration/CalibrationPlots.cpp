// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "CalibrationPlots.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "CalibrationTexts.h"

namespace quorvix {
namespace {

constexpr PlotColor kMarkerColor{200, 0, 0};
constexpr PlotColor kCurveColor{0, 0, 160};

// The plot area inside a surface: a margin all round, room for a text line on top.
struct Area {
    double left, top, right, bottom;
    double x(double column, double first, double last) const {
        return last > first ? left + (column - first) / (last - first) * (right - left) : 0.5 * (left + right);
    }
    double y(double value, double low, double high) const {
        return high > low ? bottom - (value - low) / (high - low) * (bottom - top) : 0.5 * (top + bottom);
    }
};

double textHeight(const PlotSurface& s) { return s.measure ? s.measure("0").height : 0; }
double textWidth(const PlotSurface& s, const std::string& t) { return s.measure ? s.measure(t).width : 0; }

}  // namespace

std::vector<PlotItem> lampSpectrumPlot(const PlotSurface& surface, const LampSpectrum& spectrum,
                                       const std::vector<FoundLine>& lines) {
    std::vector<PlotItem> items;
    const double margin = 60;
    const Area a{margin, margin + textHeight(surface), surface.width - margin, surface.height - margin};
    items.push_back(PlotRectangle{a.left, a.top, a.right, a.bottom, surface.frameWidth, kPlotBlack});
    if (spectrum.values.empty() || a.right <= a.left || a.bottom <= a.top) return items;
    const auto [lo, hi] = std::minmax_element(spectrum.values.begin(), spectrum.values.end());
    const double low = *lo, high = *hi + 0.02 * (*hi - *lo);
    const double first = spectrum.firstColumn, last = spectrum.lastColumn();

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double x = a.x(lines[i].column, first, last);
        items.push_back(PlotLine{{x, a.top}, {x, a.bottom}, 1, kPlotLightGrey, false});
    }
    PlotPolyline curve{{}, surface.frameWidth, kCurveColor};
    curve.points.reserve(spectrum.values.size());
    for (std::size_t i = 0; i < spectrum.values.size(); ++i)
        curve.points.push_back({a.x(first + static_cast<double>(i), first, last), a.y(spectrum.values[i], low, high)});
    items.push_back(std::move(curve));
    // Numbers centred above the lines, kept on the surface, and left out where they
    // would come closer than a gap to the previous one drawn (judged where they are
    // drawn, after a number at an edge was moved in).
    const double gap = textWidth(surface, "0") / 2;
    double freeFrom = -1e300;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        const double w = textWidth(surface, number);
        const double x = std::clamp(a.x(lines[i].column, first, last) - w / 2, 0.0, std::max(0.0, surface.width - w));
        if (x < freeFrom) continue;
        items.push_back(PlotText{x, margin / 2, number});
        freeFrom = x + w + gap;
    }
    return items;
}

std::vector<PlotItem> residualPlot(const PlotSurface& surface, const LampSpectrum& spectrum,
                                   const std::vector<ResidualPoint>& points) {
    std::vector<PlotItem> items;
    double largest = 0.001;
    for (const ResidualPoint& p : points) largest = std::max(largest, std::abs(p.residual));
    const std::string scale = residualText(largest * 1.25) + " nm";
    const std::string topLabel = std::string(1, '+').append(scale);
    const std::string bottomLabel = std::string(1, '-').append(scale);
    const double margin = 60;
    const double labelWidth = std::max(textWidth(surface, topLabel), textWidth(surface, bottomLabel));
    const Area a{margin * 2 + labelWidth, margin, surface.width - margin, surface.height - margin};
    items.push_back(PlotRectangle{a.left, a.top, a.right, a.bottom, surface.frameWidth, kPlotBlack});
    if (a.right <= a.left || a.bottom <= a.top) return items;
    const double h = textHeight(surface);
    items.push_back(PlotText{margin, a.top, topLabel});
    items.push_back(PlotText{margin, a.bottom - h, bottomLabel});
    const double zero = a.y(0, -largest * 1.25, largest * 1.25);
    items.push_back(PlotLine{{a.left, zero}, {a.right, zero}, 1, kPlotLightGrey, true});
    const double first = spectrum.firstColumn, last = spectrum.lastColumn();
    const double arm = 45;
    for (const ResidualPoint& p : points) {
        const double x = a.x(p.column, first, last), y = a.y(p.residual, -largest * 1.25, largest * 1.25);
        items.push_back(PlotLine{{x - arm, y - arm}, {x + arm, y + arm}, surface.frameWidth, kMarkerColor, false});
        items.push_back(PlotLine{{x - arm, y + arm}, {x + arm, y - arm}, surface.frameWidth, kMarkerColor, false});
    }
    return items;
}

}  // namespace quorvix
