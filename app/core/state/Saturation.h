// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Where the saturation level of the open image comes from: a level read from the input
// file's header, a level the user set, and whether saturated pixels are marked.
#include <optional>
#include <string>

namespace quorvix {

// A level given by the input file itself (a FITS header keyword) and the keyword's name.
struct SaturationKeyword {
    double value = 0;
    std::string name;
};

struct SaturationSetting {
    std::optional<SaturationKeyword> keyword;  // of the image open now; replaced by every open
    std::optional<double> userLevel;           // kept from image to image until cleared
    bool showMarks = true;                     // "Show &Saturated"
};

}  // namespace quorvix
