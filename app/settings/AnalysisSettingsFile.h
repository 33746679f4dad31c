// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The analysis settings file: the intensity inversion, both regions of interest with
// their combination, the projection mode and the data thresholds. Seventeen records:
//   1 intensity inverted, 2 RoI 1 on, 3-6 RoI 1 minX minY maxX maxY, 7 RoI 2 on,
//   8-11 RoI 2 minX minY maxX maxY, 12 subtract, 13 projection mean,
//   14 lower data threshold on, 15 its text, 16 upper data threshold on, 17 its text.
#include <string>

#include "Session.h"

namespace quorvix {

// Writes the seventeen records from the session. On failure (the file cannot be
// written, or a threshold text would not read back as one field, in which case nothing
// is written) shows "Error - wwhen writing analysis settings file" and returns false.
bool writeAnalysisSettings(Session& session, const std::string& path);

// Reads the seventeen records and, once all are read, applies them:
// - records 1, 2, 7, 12 and 13 count as on only when they are exactly 1; the data
//   threshold flags 14 and 16 count as on when nonzero;
// - intensityInverted, both RoI on flags and bounds, subtract and projectionMean;
// - a data threshold that is on takes the number of its text (float, or 32-bit integer
//   with halves to even, by the image's type); one that is off takes the data minimum
//   (lower) or maximum (upper). The texts replace the DataThresholds texts.
// xUnitsWavelength is not part of the file and stays as it is.
//
// Failures show "Error - wwhen reading analysis settings file" and return false:
// - a missing record or a flag or bound that is not a 16-bit integer: the threshold
//   texts read so far replace the current ones, nothing else changes;
// - a threshold that is on whose text is not a number fitting the image's type: both
//   texts replace the current ones, nothing else changes;
// - regions that break the RoiState rules for the open image (roiStateIsValid), for
//   example a RoI 2 reaching outside the image: the file is refused and nothing at all
//   changes, so no analysis can be asked to read outside the image.
// Region bounds are applied only together with the rest of a good file, never one by
// one, for the same reason.
//
// On success the caller must run, in this order: ApplyRoiChange (ROI image size from
// RoI 1, the six cached results out of date, RoI rectangles redrawn, open analysis
// windows refreshed), then BuildDisplay and RefreshView with mainZoom.zoomText (the
// display inversion in effect, displayInverted != intensityInverted, may have changed).
// On failure none of them is needed.
bool readAnalysisSettings(Session& session, const std::string& path);

}  // namespace quorvix
