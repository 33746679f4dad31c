// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// RoI 1 (optionally combined with RoI 2), its 256-bin histogram, and the ROI view.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "PixelVector.h"

namespace quorvix {

struct RoiImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    PixelVector<std::int32_t> intPixels;  // grown as needed, never shrunk
    PixelVector<float> floatPixels;
    std::int32_t intMin = 0, intMax = 0;
    float floatMin = 0.0f, floatMax = 0.0f;
    bool minMaxDiffer = false;
    bool upToDate = false;
};

struct RoiHistogram {
    std::array<std::int32_t, 256> counts{};
    std::array<float, 256> logCounts{};
    bool upToDate = false;
};

struct RoiView {
    std::string zoomText = "100";
    float baseFactor = 1.0f;
    std::string lowerText;
    std::int32_t lowerInt = 0;
    float lowerFloat = 0.0f;
    std::string upperText;
    std::int32_t upperInt = 0;
    float upperFloat = 0.0f;
    bool invertDisplay = false;
    bool intensityInvertedAtLoad = false;
    bool displayInverted = false;
    PixelVector<std::uint8_t> buffer;  // ROI display buffer, 4 bytes per ROI pixel
};

}  // namespace quorvix
