// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The names offered by the image and display Save As dialogs; which returned names are
// written is the save rules' (SaveName.h).
#include <string>
#include <string_view>

#include "SaveName.h"
#include "state/ImageNames.h"

namespace quorvix {

// folder + base name: the Save As Image proposal.
std::string defaultImageSaveName(const ImageNames& names);

// folder + base name + "-Image": the Save As Display proposal.
std::string defaultDisplaySaveName(const ImageNames& names);

// folder + base name + "-RoI": the ROI display window's Save As Image proposal.
std::string defaultRoiImageSaveName(const ImageNames& names);

// folder + base name + "-RoI-Image": the ROI display window's Save As Display proposal.
std::string defaultRoiDisplaySaveName(const ImageNames& names);

}  // namespace quorvix
