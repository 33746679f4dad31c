// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Centroid of RoI 1 from the Mean projections, and the texts of the centroid window.
#include <string>

#include "Session.h"

namespace quorvix {

// centroidX = sum of (m - lo) * x / sum of (m - lo) over the columns of RoI 1 whose
// X Mean projection m lies within the effective data thresholds lo ... hi; the middle
// of RoI 1 when that sum is 0. Reuses the result while centroid.xUpToDate is set.
// Reads the projection as it stands: the caller computes it first.
void computeCentroidX(const OpenImagePart& open, const AnalysisSettingsPart& settings, AnalysisResultsPart& results);

// The same over the rows of RoI 1 with the Y Mean projection, weighted by
// m - yProjection.meanMin instead of m - lo.
void computeCentroidY(const OpenImagePart& open, const AnalysisSettingsPart& settings, AnalysisResultsPart& results);

// The whole session: its parts.
inline void computeCentroidX(Session& session) { computeCentroidX(session, session, session); }
inline void computeCentroidY(Session& session) { computeCentroidY(session, session, session); }

struct CentroidTexts {
    std::string x;           // lblvalX, "###0.00"
    std::string y;           // lblvalY, "###0.00"
    std::string wavelength;  // lblvalW: "###0.0" or "No Cal"
    bool wavelengthRightAligned = false;  // right-aligned for a wavelength, centred for "No Cal"
    std::string area;        // lblvalArea, "#######0"
};

// What the centroid window shows for the current centroid and Area. The wavelength is
// that of column nearest(centroidX) when the X units are wavelengths and a calibration
// is present, otherwise "No Cal".
CentroidTexts centroidTexts(const Session& session);

}  // namespace quorvix
