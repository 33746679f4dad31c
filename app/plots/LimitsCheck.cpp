// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "LimitsCheck.h"

#include "PlotsMessages.h"
#include "NumberFormat.h"

namespace quorvix {

// Stops at the first failure, so one message is reported and values keeps its defaults. On success
// the text and the number of a limit may differ: with lower on Auto, the text "5" and an automatic
// minimum of 2, lowerText is "5" and lower is 2. The typed text thus survives for a later switch
// to manual.
LimitsCheck checkProjectionLimits(const ProjectionLimits& limits, double autoMinimum, double autoMaximum,
                                  std::string_view lowerText, std::string_view upperText) {
    LimitsCheck check;
    const std::optional<double> lower = parseNumber(lowerText);
    if (!lower) {
        check.message = plots_messages::kLowerLimitNotNumeric;
        return check;
    }
    const std::optional<double> upper = parseNumber(upperText);
    if (!upper) {
        check.message = plots_messages::kUpperLimitNotNumeric;
        return check;
    }
    // Compares the typed numbers, also for a limit on Auto; equal numbers are refused too.
    if (*lower >= *upper) {
        check.message = plots_messages::kLowerLimitNotBelowUpper;
        return check;
    }
    check.values.lowerText = std::string(lowerText);
    check.values.lower = limits.lowerManual ? *lower : autoMinimum;
    check.values.upperText = std::string(upperText);
    check.values.upper = limits.upperManual ? *upper : autoMaximum;
    return check;
}

// Mean and sum limits are stored apart, and the scale not plotted keeps its own. scaleIsMean must
// be the same here as during the check, since an automatic value was taken from that scale's
// extremes.
void storeProjectionLimits(ProjectionLimits& limits, const CheckedLimits& values) {
    if (limits.scaleIsMean) {
        limits.meanLowerText = values.lowerText;
        limits.meanLower = values.lower;
        limits.meanUpperText = values.upperText;
        limits.meanUpper = values.upper;
    } else {
        limits.sumLowerText = values.lowerText;
        limits.sumLower = values.lower;
        limits.sumUpperText = values.upperText;
        limits.sumUpper = values.upper;
    }
}

namespace {

// Runs the check against the projection's current extremes and stores only after it passes, so a
// refusal leaves the limits untouched. A template because the projection's size N is part of its
// type.
template <std::size_t N>
Outcome<Done> apply(const Projection<N>& p, ProjectionLimits& limits, std::string_view lowerText,
                    std::string_view upperText) {
    const LimitsCheck check =
        checkProjectionLimits(limits, automaticMinimum(p, limits), automaticMaximum(p, limits), lowerText, upperText);
    if (!check.ok()) return Refusal{std::string(check.message)};
    storeProjectionLimits(limits, check.values);
    return Done{};
}

// A stored limit text shown in the readout pattern; a text that is not a number (which
// a successful check never stores) is shown as it is.
std::string formatted(const std::string& text, const std::string& pattern) {
    const std::optional<double> v = parseNumber(text);
    return v ? formatPattern(*v, pattern) : text;
}

// Minimum and maximum come from the projection as it is now, while lower and upper come from the
// stored texts and not the stored numbers. A limit on Auto therefore still shows what was last
// typed for it.
template <std::size_t N>
LimitsDialogTexts texts(const Projection<N>& p, const ProjectionLimits& limits, const std::string& pattern) {
    LimitsDialogTexts t;
    t.minimum = formatPattern(automaticMinimum(p, limits), pattern);
    t.maximum = formatPattern(automaticMaximum(p, limits), pattern);
    t.lower = formatted(limits.scaleIsMean ? limits.meanLowerText : limits.sumLowerText, pattern);
    t.upper = formatted(limits.scaleIsMean ? limits.meanUpperText : limits.sumUpperText, pattern);
    return t;
}

}  // namespace

// The axis picks the projection and its limits together; mixing them would fill one axis's
// automatic limits with the other's extremes.
Outcome<Done> applyProjectionLimits(const AnalysisResultsPart& results, AnalysisSettingsPart& settings,
                                    ProjectionAxis axis, std::string_view lowerText, std::string_view upperText) {
    AnalysisState& a = settings.analysis;
    return axis == ProjectionAxis::X ? apply(results.xProjection, a.xLimits, lowerText, upperText)
                                     : apply(results.yProjection, a.yLimits, lowerText, upperText);
}

// Changes nothing in the settings; pairs projection and limits by axis in the same way as
// applyProjectionLimits.
LimitsDialogTexts projectionLimitsDialogTexts(const AnalysisResultsPart& results, const AnalysisSettingsPart& settings,
                                              ProjectionAxis axis, const std::string& readoutFormat) {
    const AnalysisState& a = settings.analysis;
    return axis == ProjectionAxis::X ? texts(results.xProjection, a.xLimits, readoutFormat)
                                     : texts(results.yProjection, a.yLimits, readoutFormat);
}

}  // namespace quorvix
