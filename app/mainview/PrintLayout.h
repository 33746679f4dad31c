// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The printed page of the main view: the shared print settings and where the header
// and the picture go on the page.
#include <string>

namespace quorvix {

// Orientation and copies offered by every print dialog of the program; each print
// command stores the user's choice back. Landscape and one copy at start-up; never
// saved to a file.
struct PrintSettings {
    enum Orientation { Portrait = 1, Landscape = 2 };
    int orientation = Landscape;
    int copies = 1;
};

struct PrintPlacement {
    double headerLeft = 0;
    double headerTop = 0;
    double pictureLeft = 0;
    double pictureTop = 0;
    double pictureWidth = 0;
    double pictureHeight = 0;
};

// On a page whose printable area is pageWidth x pageHeight (printer units), with a
// header text headerWidth wide: the header centred, its top at 3.5 % of the page height
// (rounded, halves to even); the picture stretched over the middle 80 % of the page in
// both directions.
PrintPlacement printPlacement(double pageWidth, double pageHeight, double headerWidth);

// "File name: " + base name + extension.
std::string fileNameHeader(const std::string& baseName, const std::string& extension);

}  // namespace quorvix
