// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The automatic assignment of found lines to a lamp's reference list, and the check that
// decides whether it may be used.
//
// The pattern of the found lines' spacings is matched to the list's: every pair of
// strong found lines and every pair of list lines gives a straight-line hypothesis;
// those that put the most found lines near list lines (near the pair, where a straight
// line holds) are each grown and refined (straight, then curved as the matches grow,
// one list line to at most one found line), and the grown solution that explains the
// most lines wins. The approximate wavelengths at the first and last column are a loose
// prior only: a solution is considered when its wavelengths at those columns lie within
// 15 % of the given span of them. A first wavelength above the last means the
// wavelength falls as the column rises; only solutions running that way are sought.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "LineFinding.h"
#include "LineList.h"
#include "Outcome.h"
#include "PolynomialFit.h"

namespace quorvix {

// How far (a share of the given span) the true wavelength at the first or last column
// may be from the given one.
inline constexpr double kRangePriorSlack = 0.15;
// The check of a proposal: it must explain this share of the strong lines found (and at
// least degree + 3 lines), and its fit must have an RMS below this many pixels.
inline constexpr double kExplainedShare = 0.6;
inline constexpr double kMaxRmsPixels = 0.1;

// One entry per found line (same order): its list wavelength, or nothing. All empty
// when no hypothesis matches at least three lines. Unchecked: see proposeCalibration.
std::vector<std::optional<double>> proposeAssignments(const std::vector<FoundLine>& lines, const LineList& list,
                                                      double firstColumn, double lastColumn, double firstWavelength,
                                                      double lastWavelength);

struct Proposal {
    std::vector<std::optional<double>> assigned;   // per found line
    CalibrationFit fit;                            // of the assigned lines at the asked degree
    std::size_t strongLines = 0;  // the strongest found lines, as many as list lines fall in the solution's range
    std::size_t explained = 0;    // of those, the assigned ones
};

// The assignment with its check, as the window and quorvix-calibrate use it: the
// assigned lines are fitted at `degree` for an image `width` columns wide, and the
// proposal is accepted only when the fit succeeds, at least kExplainedShare of the
// strong lines and degree + 3 lines are assigned, and the fit's RMS is below
// kMaxRmsPixels; otherwise it is refused with the reason.
Outcome<Proposal> proposeCalibration(const std::vector<FoundLine>& lines, const LineList& list, double firstColumn,
                            double lastColumn, double firstWavelength, double lastWavelength, int degree,
                            std::int32_t width);

}  // namespace quorvix
