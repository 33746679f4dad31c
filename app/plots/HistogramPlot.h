// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The histogram of the ROI image as drawing items, and its readout under the mouse.
#include "AxisPlan.h"
#include "ProjectionPlots.h"
#include "Session.h"

namespace quorvix {

// The histogram of results.roiHistogram (built by the caller) with the plan of
// planHistogramAxes for the same scale; options is usually settings.analysis.histogram.
// The markers are the data thresholds or the display thresholds, as options say.
PlotDrawing drawHistogram(const OpenImagePart& open, const AnalysisSettingsPart& settings,
                          const AnalysisResultsPart& results, const DisplayThresholds& display, const AxisPlan& plan,
                          const PlotSurface& surface, const HistogramOptions& options);

// Intensity and count of the bin under the mouse at mouseX.
PlotReadout histogramReadout(const OpenImagePart& open, const AnalysisResultsPart& results, const AxisPlan& plan,
                             const PlotGeometry& geometry, double mouseX);

// The whole session: its parts.
inline PlotDrawing drawHistogram(const Session& session, const AxisPlan& plan, const PlotSurface& surface,
                                 const HistogramOptions& options) {
    return drawHistogram(session, session, session, session.display.thresholds, plan, surface, options);
}
inline PlotReadout histogramReadout(const Session& session, const AxisPlan& plan, const PlotGeometry& geometry,
                                    double mouseX) {
    return histogramReadout(session, session, plan, geometry, mouseX);
}

// Title of the value axis: "Number of Pixels (Lin Scale)" or "(Log Scale)" with the
// RoI suffix.
std::string histogramValueTitle(const RoiState& roi, bool linear);

}  // namespace quorvix
