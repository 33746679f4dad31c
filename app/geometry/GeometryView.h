// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// What the geometry window draws, worked out without a display: the measured points with
// the fitted curve and their residuals, and a small grey picture of a frame.
#include <cstdint>
#include <span>
#include <vector>

#include "Geometry.h"

namespace quorvix::geometry {

struct PlotPoint {
    double at = 0;     // column (trace) or row (lines)
    double value = 0;  // row (trace) or column less the line's column (lines)
    double residual = 0;
    bool used = true;
};

// The points of a measurement as plotted and the fitted curve sampled at count places
// across the points' extent (same axes); empty for a refusal.
struct FitPlot {
    std::vector<PlotPoint> points;
    std::vector<std::pair<double, double>> curve;
    double atMin = 0, atMax = 1, valueMin = 0, valueMax = 1, residualMax = 1;  // extents for the axes
};
FitPlot fitPlot(const PartMeasurement& measurement, int count = 200);

// The frame (width x height, row 1 at the bottom) shrunk to outWidth x outHeight greys,
// top row first, by the mean of each cell, stretched between the 0.5 and 99.5 per-cent
// points of the cells.
std::vector<std::uint8_t> previewGreys(std::span<const float> pixels, std::int32_t width, std::int32_t height,
                                       std::int32_t outWidth, std::int32_t outHeight);

}  // namespace quorvix::geometry
