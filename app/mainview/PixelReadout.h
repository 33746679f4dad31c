// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The pixel under the mouse: conversion from image-box coordinates to image pixels and
// the texts of the readout labels.
#include <cstdint>
#include <optional>
#include <string>

#include "Session.h"

namespace quorvix {

// "< T' hold" / "> T' hold": the value lies below the lower or above the upper
// display threshold.
inline constexpr std::string_view kBelowThreshold = "< T' hold";
inline constexpr std::string_view kAboveThreshold = "> T' hold";

struct PixelPosition {
    std::int32_t x = 1;
    std::int32_t y = 1;
};

// Image-box coordinates (x from 1 at the left edge to width at the right edge, y from
// 1 at the top edge to height at the bottom edge) to the pixel: X = round(x),
// Y = height - round(y), halves to even, both limited to the image.
PixelPosition pixelAt(const ImageStore& image, double x, double y);

struct PixelReadout {
    std::string x;                          // lblvalX, "###0"
    std::string y;                          // lblvalY, "###0"
    std::optional<std::string> wavelength;  // lblvalW, "###0.0"; nothing without calibration
    std::string greyscale;                  // lblvalG
    std::string intensity;                  // lblvalI, the image's value pattern
};

// The readout of a pixel inside the image. The greyscale is that of the display
// thresholds alone (the inversions do not change it): "< T' hold" below the lower
// threshold, "> T' hold" above the upper one, otherwise the grey level 0 ... 255 that
// the threshold mapping gives the value.
PixelReadout pixelReadout(const Session& session, PixelPosition pixel);

// The greyscale text alone.
std::string greyscaleText(const Session& session, PixelPosition pixel);

}  // namespace quorvix
