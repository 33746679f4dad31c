// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The X projection (spectrum, one value per column of RoI 1) and the Y projection
// (profile, one value per row) of the ROI image, with their extremes, the intensity
// inversion, the Area count and the reset of the projection limits.
#include "Session.h"

namespace quorvix {

// Brings results.xProjection up to date from the ROI image, which the caller has built.
// A projection that is already up to date is left alone (Area and limits included).
// Pixels whose image-store value lies outside the data thresholds add nothing and are
// not counted in Area; the mean still divides by the full row count. Reads the image,
// RoI 1, the data thresholds and the inversion; a new projection resets the X limits.
void computeXProjection(const OpenImagePart& open, AnalysisSettingsPart& settings, AnalysisResultsPart& results);

// The same over rows: sum[y] adds the columns of row y, mean[y] divides by the
// column count; a new projection resets the Y limits.
void computeYProjection(const OpenImagePart& open, AnalysisSettingsPart& settings, AnalysisResultsPart& results);

// The whole session: its parts.
inline void computeXProjection(Session& session) { computeXProjection(session, session, session); }
inline void computeYProjection(Session& session) { computeYProjection(session, session, session); }

// Puts limits back to automatic: the given scale, both limits automatic, the four
// limits (and their texts) from the projection's extremes. The display limits are
// left to the axis planning.
void resetProjectionLimits(ProjectionLimits& limits, double sumMin, double sumMax, double meanMin,
                           double meanMax, bool scaleIsMean);

}  // namespace quorvix
