// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "IntensityInversion.h"

namespace quorvix {

// Flips the inversion flag and marks the projections and ROI histogram for rebuilding.
void toggleIntensityInversion(Session& s) {
    s.analysis.intensityInverted = !s.analysis.intensityInverted;
    s.projectionsChanged();
    s.roiHistogram.upToDate = false;
}

}  // namespace quorvix
