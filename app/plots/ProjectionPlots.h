// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The spectrum (X projection) and profile (Y projection) plots as drawing items, and
// the value readout under the mouse.
#include <string>
#include <vector>

#include "AxisPlan.h"
#include "LimitsCheck.h"
#include "PlotGeometry.h"
#include "PlotPicture.h"
#include "Session.h"

namespace quorvix {

struct PlotDrawing {
    PlotGeometry geometry;  // kept by the window for the mouse readout
    std::vector<PlotItem> items;
};

// The spectrum over RoI 1's columns with the plan of planSpectrumAxes.
PlotDrawing drawSpectrum(const OpenImagePart& open, const AnalysisSettingsPart& settings,
                         const AnalysisResultsPart& results, const AxisPlan& plan, const PlotSurface& surface);
// The profile over RoI 1's rows with the plan of planProfileAxes.
PlotDrawing drawProfile(const OpenImagePart& open, const AnalysisSettingsPart& settings,
                        const AnalysisResultsPart& results, const AxisPlan& plan, const PlotSurface& surface);
inline PlotDrawing drawSpectrum(const Session& session, const AxisPlan& plan, const PlotSurface& surface) {
    return drawSpectrum(session, session, session, plan, surface);
}
inline PlotDrawing drawProfile(const Session& session, const AxisPlan& plan, const PlotSurface& surface) {
    return drawProfile(session, session, session, plan, surface);
}

// Everything drawSpectrum draws but the curve: title, frame, the horizontal axis of the
// plan and its value axis under the given title, for curves that are not the projection.
PlotDrawing drawSpectrumFrame(const Session& session, const AxisPlan& plan, const PlotSurface& surface,
                              const std::string& title);

// Texts of the two readout labels; both empty when the labels are cleared.
struct PlotReadout {
    std::string position;  // column, row, wavelength or intensity
    std::string value;     // projection value or count
};

// Readout at horizontal position mouseX (picture units) over the last screen drawing.
// (Each routine here that reads several parts has a Session overload that passes them.)
PlotReadout spectrumReadout(const OpenImagePart& open, const AnalysisSettingsPart& settings,
                            const AnalysisResultsPart& results, const AxisPlan& plan, const PlotGeometry& geometry,
                            double mouseX);
PlotReadout profileReadout(const AnalysisSettingsPart& settings, const AnalysisResultsPart& results,
                           const AxisPlan& plan, const PlotGeometry& geometry, double mouseX);
inline PlotReadout spectrumReadout(const Session& session, const AxisPlan& plan, const PlotGeometry& geometry,
                                   double mouseX) {
    return spectrumReadout(session, session, session, plan, geometry, mouseX);
}
inline PlotReadout profileReadout(const Session& session, const AxisPlan& plan, const PlotGeometry& geometry,
                                  double mouseX) {
    return profileReadout(session, session, plan, geometry, mouseX);
}

// A drag over the plot from fromX to toX (picture units, either order) on the last
// screen drawing: the plot then shows only the elements between them (within the
// region), through the axis's limits, so that the readout and Save As Values follow.
// False, and nothing changed, for a drag over fewer than kFewestZoomedElements
// elements, or one too narrow for the wavelength axis the spectrum shows.
inline constexpr std::int32_t kFewestZoomedElements = 3;
bool zoomProjection(const OpenImagePart& open, AnalysisSettingsPart& settings, ProjectionAxis axis,
                    const AxisPlan& plan, const PlotGeometry& geometry, double fromX, double toX);
inline bool zoomProjection(Session& session, ProjectionAxis axis, const AxisPlan& plan, const PlotGeometry& geometry,
                           double fromX, double toX) {
    return zoomProjection(session, session, axis, plan, geometry, fromX, toX);
}
// The whole region again; false when it was shown whole already.
bool showWholeRegion(AnalysisSettingsPart& settings, ProjectionAxis axis);

// Captions of the plot windows that depend on the state.
std::string spectrumPositionCaption(const AxisPlan& plan);       // "Wavelength:" or "Pixel:"
std::string spectrumValueCaption(const ProjectionLimits& limits);  // "Mean Intensity:" or "Sum Intensity:"
std::string profileValueCaption(const ProjectionLimits& limits);   // "Mean Intensity" or "Sum Intensity"

}  // namespace quorvix
