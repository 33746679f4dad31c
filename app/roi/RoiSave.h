// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Saving the ROI image through a converter chosen by the output extension.
#include <string>

#include "Session.h"

namespace quorvix {

// ".bmp" -> zvq2bmp, ".fit" / ".fts" / ".fits" -> zvq2fit, ".pgm" -> zvq2pgm; any other
// extension shows "Error - output file does not have the extension .bmp, .fit, .fts
// .fits, or .pgm" and fails before anything changes. Otherwise the per-image names
// become those of path (also when the save then fails) and the ROI image (data type
// of the image store, the ROI image's size, extremes and first width x height pixels)
// goes through the temporary ZVQ file to the converter.
bool saveRoiImage(Session& session, const std::string& path);

}  // namespace quorvix
