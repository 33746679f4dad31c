// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Synthetic spectrograph frames with a known geometry: a star's band along a tilted,
// optionally curved trace, and a lamp whose lines run slanted and curved along the slit.
// Pixels are sampled Gaussians on a flat background, with Poisson noise from a seeded
// generator when one is given.
#include <cstdint>
#include <random>
#include <vector>

#include "Geometry.h"

namespace quorvix::geometry::testing {

struct Frame {
    std::int32_t width = 0, height = 0;
    std::vector<float> pixels;
    ImageView view() const { return {pixels, width, height}; }
    float at(std::int32_t x, std::int32_t y) const {
        return pixels[static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x - 1)];
    }
};

// The star's continuum at column x (smooth, with absorption dips so the spectrum has
// features along X).
double starContinuum(double x);

// A band of row sigma `sigma` centred on trace.y0 + trace.offsetAt(x) in every column.
Frame starFrame(std::int32_t width, std::int32_t height, const TiltModel& trace, double sigma, double peak,
                double background, std::mt19937* noise);

// Lines of column sigma `sigma` at lineColumns[l] + lines.offsetAt(y) in every row.
Frame lampFrame(std::int32_t width, std::int32_t height, const std::vector<double>& lineColumns,
                const SlantModel& lines, double sigma, double peak, double background, std::mt19937* noise);

// The column of each of the lines (nearest to lineColumns) in each of `bands` bands of
// the region, by the line finder; RMS of their scatter about each line's mean column.
double lineScatterRms(const Frame& frame, const Region& region, const std::vector<double>& lineColumns, int bands);

std::vector<double> columnSums(const Frame& frame);
std::vector<double> rowSums(const Frame& frame);

}  // namespace quorvix::geometry::testing
