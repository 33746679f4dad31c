// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Drawing steps shared by the spectrum, profile and histogram plots.
#include <string>
#include <string_view>
#include <vector>

#include "AxisPlan.h"
#include "PlotGeometry.h"
#include "PlotPicture.h"

namespace quorvix {

// Collects the items of one plot drawing.
class PlotBuilder {
public:
    PlotBuilder(const PlotSurface& surface, const PlotGeometry& geometry) : surface_(surface), g_(geometry) {}

    const PlotGeometry& geometry() const { return g_; }
    TextSize measure(std::string_view text) const;

    void line(PlotPoint from, PlotPoint to) { items_.push_back(PlotLine{from, to, 1, kPlotBlack, false}); }
    void gridLine(PlotPoint from, PlotPoint to) { items_.push_back(PlotLine{from, to, 1, kPlotLightGrey, true}); }
    void markerLine(PlotPoint from, PlotPoint to) { items_.push_back(PlotLine{from, to, 1, kPlotLightGrey, false}); }
    void text(double left, double top, std::string text) { items_.push_back(PlotText{left, top, std::move(text)}); }
    // A text centred horizontally on x.
    void centredText(double x, double top, std::string text);
    // As centredText, moved sideways (and down) as far as needed to lie inside the surface.
    void centredTextInside(double x, double top, std::string text);

    // The title line "File name: ..." and the frame (steps shared by every plot).
    void titleAndFrame(const std::string& fileName);
    // A horizontal-axis tick at X with its label and, away from the plot's sides,
    // its grid line; gridMargin is the hStep taken as a distance. Ticks come from left
    // to right: a label that would overlap (or touch, within a space) the last label
    // drawn is left out, its tick and grid line stay.
    void horizontalTick(double x, std::string label, double gridMargin);
    // The value ticks, labels and grid lines of the plan.
    void valueTicks(const AxisPlan& plan);
    // The staircase over consecutive columns first ... first + levels.size() - 1,
    // each level already a surface Y.
    void staircase(const AxisPlan& plan, std::int32_t first, const std::vector<double>& levels);

    std::vector<PlotItem> take() { return std::move(items_); }

private:
    const PlotSurface& surface_;
    PlotGeometry g_;
    std::vector<PlotItem> items_;
    bool hLabelDrawn_ = false;
    double hLabelRight_ = 0;  // right end of the last horizontal-axis label drawn
};

// " RoI1", then " - RoI2" or " + RoI2" when RoI 2 takes part as well.
std::string roiSuffix(const RoiState& roi);

}  // namespace quorvix
