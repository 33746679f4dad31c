// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// "&Invert (Maximum - Intensity)".
#include "Session.h"

namespace quorvix {

// Switches the intensity inversion and marks out of date what depends on it: both
// projections, the ROI histogram and both centroid coordinates (the ROI image itself
// is not affected). The main view's display inversion in force is then
// intensityInverted != display.displayInverted. The caller then rebuilds the main
// display, re-applies its zoom and refreshes the open analysis windows.
void toggleIntensityInversion(Session& session);

}  // namespace quorvix
