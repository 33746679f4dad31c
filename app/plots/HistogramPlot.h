#pragma once
// The histogram of the ROI image as drawing items, and its readout under the mouse.
#include "AxisPlan.h"
#include "ProjectionPlots.h"
#include "Session.h"

namespace quorvix {

// The histogram of session.roiHistogram (built by the caller) with the plan of
// planHistogramAxes for the same scale; options is usually session.analysis.histogram.
PlotDrawing drawHistogram(const Session& session, const AxisPlan& plan, const PlotSurface& surface,
                          const HistogramOptions& options);

// Intensity and count of the bin under the mouse at mouseX.
PlotReadout histogramReadout(const Session& session, const AxisPlan& plan, const PlotGeometry& geometry,
                             double mouseX);

// Title of the value axis: "Number of Pixels (Lin Scale)" or "(Log Scale)" with the
// RoI suffix.
std::string histogramValueTitle(const RoiState& roi, bool linear);

}  // namespace quorvix
