// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The check of the projection-limits dialogs (Set and Close) and what it stores.
#include <optional>
#include <string>
#include <string_view>

#include "Outcome.h"
#include "Session.h"

namespace quorvix {

// What a successful check stores for the plotted scale.
struct CheckedLimits {
    std::string lowerText;  // exactly as typed
    double lower = 0;       // the typed value when the lower limit is manual, else the automatic minimum
    std::string upperText;
    double upper = 0;
};

// Result of the check: the message to show, or the values to store.
struct LimitsCheck {
    std::string_view message;  // empty on success
    CheckedLimits values;
    bool ok() const { return message.empty(); }
};

// Checks the two texts of the dialog in order (lower numeric, upper numeric, lower
// below upper); both texts are checked even for a limit set to Auto. autoMinimum and
// autoMaximum are the projection's extremes of the plotted scale.
LimitsCheck checkProjectionLimits(const ProjectionLimits& limits, double autoMinimum, double autoMaximum,
                                  std::string_view lowerText, std::string_view upperText);

// Writes checked values into the limits of the plotted scale.
void storeProjectionLimits(ProjectionLimits& limits, const CheckedLimits& values);

// The projection's automatic minimum and maximum for the plotted scale.
template <std::size_t N>
double automaticMinimum(const Projection<N>& p, const ProjectionLimits& limits) {
    return limits.scaleIsMean ? p.meanMin : p.sumMin;
}
template <std::size_t N>
double automaticMaximum(const Projection<N>& p, const ProjectionLimits& limits) {
    return limits.scaleIsMean ? p.meanMax : p.sumMax;
}

enum class ProjectionAxis { X, Y };

// Check and store for the X or Y limits, against that axis's projection; a refusal holds
// the message to show, and nothing changes. Done means the limits were stored (the caller
// then reloads the plot window).
Outcome<Done> applyProjectionLimits(const AnalysisResultsPart& results, AnalysisSettingsPart& settings,
                                    ProjectionAxis axis, std::string_view lowerText, std::string_view upperText);

// The whole session: a refusal is shown as an error; returns whether the limits were stored.
inline bool applyProjectionLimits(Session& session, ProjectionAxis axis, std::string_view lowerText,
                                  std::string_view upperText) {
    const Outcome<Done> outcome = applyProjectionLimits(session, session, axis, lowerText, upperText);
    if (const Refusal* refusal = refusalOf(outcome)) {
        session.showError(refusal->reason);
        return false;
    }
    return true;
}

// Texts the dialog shows on opening, each formatted with the plot's readoutFormat.
struct LimitsDialogTexts {
    std::string minimum, lower, maximum, upper;
};
LimitsDialogTexts projectionLimitsDialogTexts(const AnalysisResultsPart& results, const AnalysisSettingsPart& settings,
                                              ProjectionAxis axis, const std::string& readoutFormat);
inline LimitsDialogTexts projectionLimitsDialogTexts(const Session& session, ProjectionAxis axis,
                                                     const std::string& readoutFormat) {
    return projectionLimitsDialogTexts(session, session, axis, readoutFormat);
}

}  // namespace quorvix
