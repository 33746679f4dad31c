// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The two regions of interest and how they combine.
#include <cstdint>

#include "ImageStore.h"

namespace quorvix {

struct RoiRect {
    bool on = false;
    std::int16_t minX = 1;
    std::int16_t minY = 1;
    std::int16_t maxX = kMaxImageWidth;
    std::int16_t maxY = kMaxImageHeight;
};

struct RoiState {
    RoiRect roi1;
    RoiRect roi2;
    bool xUnitsWavelength = false;
    bool subtract = true;
    bool projectionMean = true;
    bool rectanglesVisible = false;  // the RoI outlines on the main image
    bool dragActive = false;         // a RoI 1 drag is in progress on the main view
    bool roi1Placed = false;         // a drag has placed RoI 1; a Shift-click may now place RoI 2
};

}  // namespace quorvix
