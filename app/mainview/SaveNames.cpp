// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "SaveNames.h"

namespace quorvix {

// Joins the proposed names as they stand: no separator goes between folder and base name, so the
// folder must bring its own, and no extension is added.
std::string defaultImageSaveName(const ImageNames& names) { return names.folder + names.baseName; }

std::string defaultDisplaySaveName(const ImageNames& names) { return names.folder + names.baseName + "-Image"; }

std::string defaultRoiImageSaveName(const ImageNames& names) { return names.folder + names.baseName + "-RoI"; }

std::string defaultRoiDisplaySaveName(const ImageNames& names) {
    return names.folder + names.baseName + "-RoI-Image";
}

}  // namespace quorvix
