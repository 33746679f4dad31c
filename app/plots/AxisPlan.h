// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// What a plot window computes before it draws: the horizontal axis (columns, rows,
// wavelengths or histogram bins), the scaled integer value axis and the number
// patterns of its tick labels and of the mouse readout.
#include <cstdint>
#include <optional>
#include <string>

#include "Outcome.h"
#include "state/RoiImage.h"
#include "Session.h"

namespace quorvix {

struct AxisPlan {
    // Horizontal axis, in axis units (pixels or bins).
    std::int32_t hStep = 2;
    std::int32_t a0 = 0, a1 = 0;
    std::int32_t hRange = 0;  // a1 - a0, never 0
    // Spectrum only: ticks in nanometres.
    bool wavelengthMode = false;
    std::int32_t wlStep = 0, wlFirst = 0, wlLast = 0;
    // Spectrum only: set when wavelengths were asked for and the plan stays in pixels.
    std::optional<Refusal> wavelengthRefused;
    // Value axis: values are multiplied by scale to become integers. The scaled
    // bounds are 64-bit because a sum projection of a 32-bit image exceeds 32 bits.
    float scale = 1.0f;
    std::int64_t vStep = 2;
    std::int64_t vLow = 0, vHigh = 0;
    std::int64_t vRange = 0;  // vHigh - vLow; never 0 (equal limits are widened)
    std::string readoutFormat;
    std::string tickFormat;
};

struct ElementRange {
    std::int32_t first = 0, last = 0;
};

// The elements of first ... last that a projection plot shows: the zoom kept in
// limits when it lies inside them, else all of them.
ElementRange shownRange(const ProjectionLimits& limits, std::int32_t first, std::int32_t last);

// The spectrum's plan over RoI 1's columns (those shownRange keeps). Sets the X limits' displayLower and
// displayUpper from the limits of the plotted scale. When the X units are wavelength
// and the calibrated range is too narrow (or decreasing) the plan stays in pixels and
// wavelengthRefused says why; the X units setting is not changed.
AxisPlan planSpectrumAxes(const OpenImagePart& open, AnalysisSettingsPart& settings);

// The profile's plan over RoI 1's rows (those shownRange keeps), from the Y limits.
AxisPlan planProfileAxes(AnalysisSettingsPart& settings);

// The whole session: its parts, and a refused wavelength axis shown as an error.
inline AxisPlan planSpectrumAxes(Session& session) {
    AxisPlan plan = planSpectrumAxes(session, session);
    if (plan.wavelengthRefused) session.showError(plan.wavelengthRefused->reason);
    return plan;
}
inline AxisPlan planProfileAxes(Session& session) {
    AnalysisSettingsPart& settings = session;
    return planProfileAxes(settings);
}

// The histogram's plan over bins 0 ... 255, with the value axis of the linear or
// the logarithmic count scale (scale is that scale's own factor).
AxisPlan planHistogramAxes(const RoiHistogram& histogram, bool linear);

// The pixel plan of an axis over first ... last: ticks every niceStep of a fifth of
// the span, or every 2 over a 20-unit axis when the span is short.
void planPixelAxis(AxisPlan& plan, std::int32_t first, std::int32_t last);

// The wavelength ticks of the spectrum over columns x0 ... x1, or false when the
// calibrated range is too narrow (or decreasing) for them.
bool planWavelengthAxis(AxisPlan& plan, const Calibration& cal, std::int32_t x0, std::int32_t x1);

// The value axis from a projection's limits (writes displayLower/displayUpper).
void planProjectionValueAxis(AxisPlan& plan, ProjectionLimits& limits);

}  // namespace quorvix
