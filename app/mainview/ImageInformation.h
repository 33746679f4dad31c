#pragma once
// What the Information window and the About box show.
#include <array>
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
};

// The open image's values, taken once when the window opens.
ImageInformation imageInformation(const Session& session);

// The About box's six lines, top to bottom: the program's caption, the maker's notice,
// the maker's web address, the recommendation, the spectrometer maker and its web
// address.
std::array<std::string, 6> aboutLines();

}  // namespace quorvix
