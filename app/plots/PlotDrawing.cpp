// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "PlotDrawing.h"

#include <algorithm>

#include "NumberFormat.h"
#include "PlotRounding.h"

namespace quorvix {

using plot_rounding::coordinate;

// Without a measuring function each text counts as having no size, so centred texts simply start
// at their x.
TextSize PlotBuilder::measure(std::string_view text) const {
    return surface_.measure ? surface_.measure(text) : TextSize{};
}

void PlotBuilder::centredText(double x, double top, std::string t) {
    const double w = measure(t).width;
    text(x - w / 2.0, top, std::move(t));
}

// On a surface 400 wide, a text of width 100 centred on 380 would start at 330 and is moved to
// 300. The outer max is applied last, so a text wider than the surface starts at 0 and runs over
// the right side. Vertically only the top edge is guarded.
void PlotBuilder::centredTextInside(double x, double top, std::string t) {
    const double w = measure(t).width;
    const double left = std::max(0.0, std::min(x - w / 2.0, g_.surfaceWidth - w));
    text(left, std::max(0.0, top), std::move(t));
}

void PlotBuilder::titleAndFrame(const std::string& fileName) {
    std::string title = "File name: " + fileName;
    const double w = measure(title).width;
    text((g_.surfaceWidth - w) / 2.0, g_.titleY, std::move(title));
    // The frame is half a column wider on each side than L ... L + W, because the first and last
    // columns are centred on those two ends.
    items_.push_back(PlotRectangle{g_.L - g_.half, g_.T, g_.L + g_.W + g_.half, g_.T + g_.H, surface_.frameWidth,
                                   kPlotBlack});
}

void PlotBuilder::horizontalTick(double x, std::string label, double gridMargin) {
    const double bottom = g_.T + g_.H;
    line({x, bottom}, {x, bottom + g_.tickLen});
    const double width = measure(label).width;
    const double left = x - width / 2.0;
    // If the last label ended at 120 and a space is 4 wide, a label starting at 123 is dropped and
    // one at 124 is drawn. A dropped label leaves hLabelRight_ alone, so the next one is compared
    // with the last label really drawn.
    if (!hLabelDrawn_ || left >= hLabelRight_ + measure(" ").width) {
        text(left, bottom + g_.hLabelGap, std::move(label));
        hLabelDrawn_ = true;
        hLabelRight_ = left + width;
    }
    if (g_.L + gridMargin < x && x < g_.L + g_.W - gridMargin) gridLine({x, bottom}, {x, g_.T});
}

void PlotBuilder::valueTicks(const AxisPlan& plan) {
    // A zero step would divide by zero below, and a negative one would move v away from vHigh.
    if (plan.vStep <= 0 || plan.vHigh < plan.vLow) return;
    // First multiple of vStep at or above vLow.
    std::int64_t v = plan.vLow / plan.vStep * plan.vStep;
    // Integer division cuts towards zero, so only some starts need the extra step: with a step of
    // 5, vLow = 7 gives 5 and moves on to 10, while vLow = -7 gives -5, which is already inside.
    if (v < plan.vLow) v += plan.vStep;
    // Grid lines within a fifth of a step of either bound are left out, as they would nearly
    // coincide with the frame. For 0 ... 100 in steps of 10 they must lie between 2 and 98, so the
    // ticks at 0 and 100 have none.
    const double gridFrom = static_cast<double>(plan.vLow) + static_cast<double>(plan.vStep) / 5.0;
    const double gridTo = static_cast<double>(plan.vHigh) - static_cast<double>(plan.vStep) / 5.0;
    const double tickRight = g_.L - g_.half;
    for (; v <= plan.vHigh; v += plan.vStep) {
        const double y = coordinate(verticalPosition(g_, plan, static_cast<double>(v)));
        line({tickRight, y}, {g_.L - 2.0 * g_.half - g_.tickLen, y});
        // Dividing by scale turns the integer axis value back into the plotted quantity.
        const float labelValue = static_cast<float>(static_cast<double>(v) / plan.scale);
        std::string label = formatPattern(labelValue, plan.tickFormat);
        const TextSize size = measure(label);
        text(tickRight - g_.vLabelGap - size.width, y - size.height / 2.0, std::move(label));
        const double dv = static_cast<double>(v);
        if (gridFrom < dv && dv < gridTo) gridLine({tickRight, y}, {g_.L + g_.W, y});
        if (plan.vHigh - v < plan.vStep) break;  // the next step would pass vHigh (and could overflow)
    }
}

// Each level adds its left and right corner, and a base point at either end brings the outline
// down to the axis: three levels give 2 * 3 + 2 = 8 points. Each column starts at the rounded
// right edge of the one before, so rounding opens no gaps.
void PlotBuilder::staircase(const AxisPlan& plan, std::int32_t first, const std::vector<double>& levels) {
    PlotPolyline curve;
    curve.width = surface_.frameWidth;
    const double base = g_.T + g_.H;
    double x0 = g_.L - g_.half;
    curve.points.reserve(2 * levels.size() + 2);
    curve.points.push_back({x0, base});
    std::int32_t k = first;
    for (const double y : levels) {
        const double xr = coordinate(horizontalPosition(g_, plan, k) + g_.half);
        curve.points.push_back({x0, y});
        curve.points.push_back({xr, y});
        x0 = xr;
        ++k;
    }
    curve.points.push_back({x0, base});
    items_.push_back(std::move(curve));
}

// RoI 2 is named only together with RoI 1; on its own it leaves the suffix empty.
std::string roiSuffix(const RoiState& roi) {
    std::string suffix;
    if (roi.roi1.on) {
        suffix += " RoI1";
        if (roi.roi2.on) suffix += roi.subtract ? " - RoI2" : " + RoI2";
    }
    return suffix;
}

}  // namespace quorvix
