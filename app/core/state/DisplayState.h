// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Display thresholds of the main view, the inversion flags, the intensity histogram
// and the display buffer.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "BmpHeaders.h"
#include "PixelVector.h"

namespace quorvix {

struct DisplayThresholds {
    bool lowerOn = false;
    std::string lowerPerCentText = "0.00";
    float lowerPerCent = 0.0f;
    std::string lowerText;
    std::int32_t lowerInt = 0;
    float lowerFloat = 0.0f;
    bool upperOn = false;
    std::string upperPerCentText = "0.00";
    float upperPerCent = 0.0f;
    std::string upperText;
    std::int32_t upperInt = 0;
    float upperFloat = 0.0f;
};

struct DisplayState {
    DisplayThresholds thresholds;
    bool displayInverted = false;  // "In&vert Display"
    std::array<std::int32_t, 4096> intensityHistogram{};
    // 4 bytes per pixel in image order: blue, green, red, 0.
    PixelVector<std::uint8_t> buffer;
};

// The 40-byte info header of the display bitmap, preset by an open.
using BitmapInfoHeader = bmp::InfoHeader;

}  // namespace quorvix
