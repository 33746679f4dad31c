// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Emission lines of a lamp spectrum: local maxima that stand a chosen number of noise
// sigmas above a robust background, each located to a fraction of a pixel.
//
// Location: a least-squares Gaussian (amplitude, centre, width) over the line's core,
// on top of the local background, solved by damped Gauss-Newton from the parabola
// through the logarithms of the three highest samples. On noisy lines this reaches a
// few hundredths of a pixel where an intensity-weighted centroid is off by about a
// tenth; a line whose fit does not settle is located by the centroid of its core.
#include <cstdint>
#include <span>
#include <vector>

namespace quorvix {

struct FoundLine {
    double column = 0;     // image column of the centre (columns are 1, 2, ...)
    double height = 0;     // peak above the background
    double width = 0;      // full width at half maximum, pixels
    double sigmas = 0;     // height in noise sigmas
};

struct LineSearch {
    std::vector<FoundLine> lines;  // by column
    double noise = 0;              // one sigma of the background noise
    std::vector<double> background;
};

inline constexpr double kDefaultLineSigmas = 5.0;

// values[i] is the spectrum at image column firstColumn + i. A line must stand
// `sigmas` noise sigmas above the background and be as prominent over the valleys
// that separate it from any higher neighbour.
LineSearch findLines(std::span<const double> values, std::int32_t firstColumn, double sigmas = kDefaultLineSigmas);

// The found line nearest to column, when one lies within maxDistance pixels.
const FoundLine* nearestLine(const std::vector<FoundLine>& lines, double column, double maxDistance);

}  // namespace quorvix
