// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The rules every writer of RoiState keeps, and the operation every change of the
// regions ends with.
#include <cstdint>

#include "Session.h"

namespace quorvix {

// True when RoI 1 lies inside a width x height image with its bounds in order and,
// when RoI 2 takes part (both regions on), RoI 2 has RoI 1's columns and height, lies
// inside the image, and neither of its edge rows is strictly inside RoI 1's rows.
bool roiRulesHold(const RoiState& roi, std::int32_t width, std::int32_t height);

// Brings a RoiState that breaks the rules back within them, so that no analysis can
// read outside the image: RoI 1's bounds are clamped to the image and put in order;
// RoI 2 takes RoI 1's columns, and is switched off when its rows still break a rule.
// Returns true when something had to be changed.
bool enforceRoiRules(RoiState& roi, std::int32_t width, std::int32_t height);

// Sets the ROI image size from RoI 1, marks the ROI image, the ROI histogram, both
// projections and both centroid coordinates out of date, then asks the windows to
// redraw the RoI outlines and refresh the open analysis windows. A state that breaks
// the rules (for example read from a settings file) is first corrected as
// enforceRoiRules does.
void applyRoiChange(Session& session);

}  // namespace quorvix
