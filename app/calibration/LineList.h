// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The reference lines of a calibration lamp, read from the data files installed with
// the program (share/quorvixlite/lines/NAME.txt). A file holds "#" comment lines (the
// element and the table the wavelengths come from) and one line per emission line:
// "WAVELENGTH,INTENSITY", the wavelength in air in nm, the intensity relative.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "Outcome.h"

namespace quorvix {

struct ReferenceLine {
    double wavelength = 0;
    double intensity = 0;
};

struct LineList {
    std::vector<ReferenceLine> lines;  // by wavelength
    std::string source;                // the comment lines, joined
};

// The lamps with a list, by the names the command line and the window use.
inline constexpr std::array<std::string_view, 7> kLampNames = {"neon",   "argon",  "mercury", "krypton",
                                                               "xenon",  "helium", "hydrogen"};

bool isLampName(std::string_view name);

// Reads a list file; refused (with the message) when it cannot be read, an entry is
// malformed or it holds no line.
Outcome<LineList> readLineList(const std::string& path);

// The folder of the lists: QUORVIX_LINES_DIR when set, else share/quorvixlite/lines
// beside the folder of the running program (build/bin and an installation's bin alike).
std::string lineListFolder();

// The list of a lamp by name, from lineListFolder(); an unknown name is refused.
Outcome<LineList> readLampList(std::string_view lamp);

}  // namespace quorvix
