// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "PrintLayout.h"

#include "NumberFormat.h"

namespace quorvix {

// Centres picture and header by halving the space left over: on a page 1000 wide the picture is
// 800 wide from 100, and a header 200 wide starts at 400.
PrintPlacement printPlacement(double pageWidth, double pageHeight, double headerWidth) {
    PrintPlacement p;
    p.pictureWidth = 0.8 * pageWidth;
    p.pictureHeight = 0.8 * pageHeight;
    p.pictureLeft = (pageWidth - p.pictureWidth) / 2;
    p.pictureTop = (pageHeight - p.pictureHeight) / 2;
    p.headerLeft = (pageWidth - headerWidth) / 2;
    p.headerTop = roundHalfEven(0.035 * pageHeight);
    return p;
}

std::string fileNameHeader(const std::string& baseName, const std::string& extension) {
    return "File name: " + baseName + extension;
}

}  // namespace quorvix
