// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "AxisPlan.h"

#include <algorithm>
#include <cmath>

#include "AxisSteps.h"
#include "state/Calibration.h"
#include "PlotsMessages.h"
#include "PlotRounding.h"
#include "Wavelengths.h"

namespace quorvix {

using plot_rounding::floor64;
using plot_rounding::nearest32;
using plot_rounding::nearest64;

namespace {

// Scaled bounds are held within +-2^61 so that their difference, the widening of
// equal limits and the tick stepping never overflow 64 bits.
constexpr std::int64_t kScaledLimit = std::int64_t{1} << 61;
std::int64_t holdScaled(std::int64_t v) { return std::clamp(v, -kScaledLimit, kScaledLimit); }

// Far more ticks than any surface can show only arise beyond the 32-bit range the
// step table was made for; the step then grows by tens until they fit.
constexpr std::int64_t kMaxValueTicks = 1000;

// Last step for every value axis. It needs vLow, vHigh and a positive vStep, since it derives the
// range from the limits and divides by the step.
void finishValueAxis(AxisPlan& plan) {
    plan.vLow = holdScaled(plan.vLow);
    plan.vHigh = holdScaled(plan.vHigh);
    plan.vRange = plan.vHigh - plan.vLow;
    if (plan.vRange == 0) {
        // Equal limits: one scaled unit either side of the value, so the flat curve
        // runs through the middle of the plot and the mapping has a scale.
        --plan.vLow;
        ++plan.vHigh;
        plan.vRange = 2;
    }
    // The magnitude is used because the limits may run downwards. A span of 5000000 with a step of
    // 1000 would give 5000 ticks, so the step becomes 10000 and 500 remain.
    const std::int64_t span = plan.vRange < 0 ? -plan.vRange : plan.vRange;
    while (span / plan.vStep > kMaxValueTicks) plan.vStep *= 10;
}

// The readout pattern shows a value at least as finely as the tick pattern, which is kept short
// for the axis labels.
struct Formats {
    const char* readout;
    const char* tick;
};

// Patterns by the magnitude of the larger limit, compared in single precision.
Formats projectionFormats(float m) {
    // The first match wins, so the tests must run from large to small: 250 gets ##0.0# for the
    // readout and ##0 for the ticks. Values below 0.1, zero included, reach the exponent form at
    // the end.
    if (m >= 100000.0f) return {"0.0###E+###", "0.0E+###"};
    if (m >= 10000.0f) return {"####0", "####0"};
    if (m >= 1000.0f) return {"###0.0", "###0"};
    if (m >= 100.0f) return {"##0.0#", "##0"};
    if (m >= 10.0f) return {"#0.0##", "#0"};
    if (m >= 1.0f) return {"#0.0##", "0"};
    if (m >= 0.1f) return {"0.0###", "0.0"};
    return {"0.0###E+###", "0.0E+###"};
}

// Counts are whole numbers, so the patterns carry no decimals until the exponent form takes over
// at 100000.
Formats histogramFormats(std::int64_t m) {
    if (m > 99999) return {"0.0###E+###", "0.0E+###"};
    if (m >= 10000) return {"####0", "####0"};
    if (m >= 1000) return {"###0", "###0"};
    if (m >= 100) return {"##0", "##0"};
    if (m >= 10) return {"#0", "#0"};
    return {"0", "0"};
}

// Scale factor and span of a real value range: the span is brought to at least 8 by
// powers of ten, in single precision.
void scaleSpan(float span, float& scale, float& scaledSpan) {
    scale = 1.0f;
    // A zero or negative span would never grow to 8 by multiplying, and the loop would not end.
    // Written as a negation, the test catches NaN too. Such spans count as 1 and end with scale
    // 10; a span of 0.03 ends as 30 with scale 1000.
    if (!(span > 0.0f)) span = 1.0f;
    while (span < 8.0f) {
        scale *= 10.0f;
        span *= 10.0f;
    }
    scaledSpan = span;
}

}  // namespace

// Returns false, leaving the plan untouched, when a fifth of the range rounds to less than 3. That
// includes wavelengths that fall from x0 to x1.
bool planWavelengthAxis(AxisPlan& plan, const Calibration& cal, std::int32_t x0, std::int32_t x1) {
    const float w0 = wavelengthOfColumn(cal, x0);
    const float w1 = wavelengthOfColumn(cal, x1);
    const float fifth = (w1 - w0) / 5.0f;
    const std::int32_t t = nearest32(fifth);
    if (t < 3) return false;
    plan.wlStep = niceStep(t);
    const double step = plan.wlStep;
    // The first tick is the first multiple of the step strictly above w0, the last one the highest
    // multiple not above w1. With a step of 50, a range from 400 to 689 has ticks from 450 to 650;
    // 400 itself gets none.
    plan.wlFirst = nearest32((std::floor(w0 / step) + 1.0) * step);
    plan.wlLast = nearest32(std::floor(w1 / step) * step);
    return true;
}

// The subtraction is done in double, so distant ends cannot overflow 32 bits.
void planPixelAxis(AxisPlan& plan, std::int32_t first, std::int32_t last) {
    const std::int32_t t = nearest32((static_cast<double>(last) - first) / 5.0);
    plan.a0 = first;
    // Spans of up to 12 elements land here, as 12 / 5 rounds to 2. The axis then covers a fixed 20
    // elements and may run past the last one: 100 to 108 is drawn as 100 to 120.
    if (t < 3) {
        plan.hStep = 2;
        plan.a1 = first + 20;
    } else {
        plan.hStep = niceStep(t);
        plan.a1 = last;
    }
    plan.hRange = plan.a1 - plan.a0;
}

// Also writes to its argument: the limits chosen for display, mean or sum, are stored back into
// the caller's settings.
void planProjectionValueAxis(AxisPlan& plan, ProjectionLimits& limits) {
    limits.displayLower = limits.scaleIsMean ? limits.meanLower : limits.sumLower;
    limits.displayUpper = limits.scaleIsMean ? limits.meanUpper : limits.sumUpper;
    const float lo = static_cast<float>(limits.displayLower);
    const float hi = static_cast<float>(limits.displayUpper);
    const float m = std::max(std::fabs(lo), std::fabs(hi));
    const Formats f = projectionFormats(m);
    plan.readoutFormat = f.readout;
    plan.tickFormat = f.tick;

    float span = 0.0f;
    scaleSpan(hi - lo, plan.scale, span);
    plan.vStep = niceStep(nearest64(span / 4.0f));
    // The bounds are scaled from the double limits, not from lo and hi, so large sums keep digits
    // that single precision would drop.
    plan.vLow = nearest64(static_cast<double>(plan.scale) * limits.displayLower);
    plan.vHigh = nearest64(static_cast<double>(plan.scale) * limits.displayUpper);
    finishValueAxis(plan);
}

// The stored range is used only if it lies inside the region and spans at least two elements. For
// a region from 100 to 200, a stored 150 to 250 is left over from another region and the whole 100
// to 200 is shown.
ElementRange shownRange(const ProjectionLimits& limits, std::int32_t first, std::int32_t last) {
    if (first <= limits.shownFirst && limits.shownFirst < limits.shownLast && limits.shownLast <= last)
        return {limits.shownFirst, limits.shownLast};
    return {first, last};
}

AxisPlan planSpectrumAxes(const OpenImagePart& open, AnalysisSettingsPart& settings) {
    AxisPlan plan;
    const RoiRect& r = settings.roi.roi1;
    const ElementRange shown = shownRange(settings.analysis.xLimits, r.minX, r.maxX);
    if (settings.roi.xUnitsWavelength && open.calibration.available) {
        // When the wavelength axis is refused, the plan carries a message and wavelengthMode stays
        // false, so the axis falls back to pixels.
        plan.wavelengthMode = planWavelengthAxis(plan, open.calibration, shown.first, shown.last);
        if (!plan.wavelengthMode)
            plan.wavelengthRefused = Refusal{std::string(plots_messages::kWavelengthRevertsToPixels)};
    }
    // Planned in both modes, so a0, a1 and hRange are set under a wavelength axis too.
    planPixelAxis(plan, shown.first, shown.last);
    planProjectionValueAxis(plan, settings.analysis.xLimits);
    return plan;
}

// The counterpart for rows: it uses the region's y range and the y limits, and has no wavelength
// mode.
AxisPlan planProfileAxes(AnalysisSettingsPart& settings) {
    AxisPlan plan;
    const RoiRect& r = settings.roi.roi1;
    const ElementRange shown = shownRange(settings.analysis.yLimits, r.minY, r.maxY);
    planPixelAxis(plan, shown.first, shown.last);
    planProjectionValueAxis(plan, settings.analysis.yLimits);
    return plan;
}

// The horizontal axis is the fixed range of grey levels from 0 to 255. Vertically, linear selects
// the plain counts, otherwise their logarithms are used.
AxisPlan planHistogramAxes(const RoiHistogram& histogram, bool linear) {
    AxisPlan plan;
    plan.hStep = niceStep(nearest32(255.0 / 5.0));
    plan.a0 = 0;
    plan.a1 = 255;
    plan.hRange = 255;

    const auto [cMinIt, cMaxIt] = std::minmax_element(histogram.counts.begin(), histogram.counts.end());
    const std::int64_t cMin = *cMinIt, cMax = *cMaxIt;
    const Formats f = histogramFormats(std::max(cMin < 0 ? -cMin : cMin, cMax < 0 ? -cMax : cMax));
    plan.readoutFormat = f.readout;
    plan.tickFormat = f.tick;

    if (linear) {
        // A flat histogram counts as a span of 1, which keeps the loop below from running forever
        // on 0. Counts from 0 to 3 give a span of 30 and scale 10, so the axis runs from 0 to 31;
        // the extra unit leaves room above the highest bar.
        std::int64_t span = std::max<std::int64_t>(cMax - cMin, 1);
        plan.scale = 1.0f;
        while (span <= 7) {
            plan.scale *= 10.0f;
            span = nearest64(static_cast<double>(span) * 10.0);
        }
        plan.vStep = niceStep(nearest64(static_cast<double>(span) / 4.0));
        plan.vLow = nearest64(static_cast<double>(plan.scale) * static_cast<double>(cMin));
        plan.vHigh = nearest64(static_cast<double>(plan.scale) * static_cast<double>(cMax) + 1.0);
    } else {
        const auto [gMinIt, gMaxIt] = std::minmax_element(histogram.logCounts.begin(), histogram.logCounts.end());
        float span = 0.0f;
        scaleSpan(*gMaxIt - *gMinIt, plan.scale, span);
        plan.vStep = niceStep(nearest64(span / 4.0f));
        // Both ends are rounded down and the top gets one unit more, so the highest value stays
        // below the upper limit: 2.5 at scale 10 gives 26.
        plan.vLow = floor64(*gMinIt * plan.scale);
        plan.vHigh = floor64(*gMaxIt * plan.scale) + 1;
    }
    // Runs after both branches, because it needs the step and the limits they set.
    finishValueAxis(plan);
    return plan;
}

}  // namespace quorvix
