#pragma once
// The automatic first guess of the wavelengths of found lines: the pattern of the
// strongest found lines is matched to a lamp's reference list, given the approximate
// wavelengths at the first and last column (each within about 5 % of the span).
//
// Every pair of strong found lines and every pair of list lines in the range gives a
// straight-line hypothesis with a dispersion near the approximate one; the hypothesis
// that puts the most found lines within a few pixels of a list line wins. Its matches
// are then fitted (straight, then curved as they grow), matched again with a tighter
// tolerance, one list line to at most one found line, until the set settles.
#include <optional>
#include <vector>

#include "LineFinding.h"
#include "LineList.h"

namespace quorvix {

// One entry per found line (same order): its list wavelength, or nothing. All empty
// when no hypothesis matches at least three lines.
std::vector<std::optional<double>> proposeAssignments(const std::vector<FoundLine>& lines, const LineList& list,
                                                      double firstColumn, double lastColumn, double firstWavelength,
                                                      double lastWavelength);

}  // namespace quorvix
