// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// What the Information window and the About box show.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Session.h"

namespace quorvix {

struct ImageInformation {
    std::string fileName;  // base name + extension, without the folder
    std::string width;     // plain decimal
    std::string height;
    std::string dataType;
    std::string minimum;
    std::string maximum;
    std::string masters;  // the master frames applied when it was opened, "None" without
    std::string geometry;  // the SpecGeom.txt correction applied when it was opened, "None" without
    std::string saturationLevel;   // "65535 (data type)", "4095 (SATURATE)", "1000 (set)", "None"
    std::string saturatedPixels;   // "12 (RoI 1: 5)"; "None" without a level
    std::string userLevel;         // the level the user set, "" while none is
};

// The open image's values, taken once when the window opens.
ImageInformation imageInformation(const Session& session);

// The saturation level the user types: a number sets it, an empty text (or blanks)
// gives the level back to the image (its header or its data type). Returns the message
// for a text that is no number; the level is then left as it was.
std::optional<std::string> setUserSaturationLevel(Session& session, std::string_view text);

// The About box's six lines, top to bottom: the program's caption, the maker's notice,
// the maker's web address, the recommendation, the spectrometer maker and its web
// address.
std::array<std::string, 6> aboutLines();

}  // namespace quorvix
