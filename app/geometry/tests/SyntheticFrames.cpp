// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "SyntheticFrames.h"

#include <cmath>

#include "LineFinding.h"

namespace quorvix::geometry::testing {
namespace {

// Builds test frames, noise-free or with Poisson noise, and reduces frames to sums or line
// positions. Both frame builders compute the expected value of each pixel and pass it, row by row,
// through one sampling step. That step advances the caller's generator, so repeating a noisy frame
// takes the same seed and the same order of draws. With a generator, the background must be above
// zero: a Poisson mean has to be positive, and far from a line the background is all there is.
float draw(double mean, std::mt19937* noise) {
    if (noise == nullptr) return static_cast<float>(mean);
    return static_cast<float>(std::poisson_distribution<int>(mean)(*noise));
}

}  // namespace

// The dips are 0.5 deep with a sigma of 3 columns (9 is 3 squared) and too far apart to overlap,
// so the result stays at about 0.2 or more. At x = 120 it is about 1.297 - 0.5 = 0.797.
double starContinuum(double x) {
    double v = 1.0 + 0.3 * std::sin(x / 70.0);
    for (const double dip : {120.0, 260.5, 410.25})
        v -= 0.5 * std::exp(-0.5 * (x - dip) * (x - dip) / 9.0);
    return v;
}

Frame starFrame(std::int32_t width, std::int32_t height, const TiltModel& trace, double sigma, double peak,
                double background, std::mt19937* noise) {
    Frame f{width, height, std::vector<float>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))};
    for (std::int32_t y = 1; y <= height; ++y)
        for (std::int32_t x = 1; x <= width; ++x) {
            const double d = y - (trace.y0 + trace.offsetAt(x));
            const double mean = background + peak * starContinuum(x) * std::exp(-0.5 * d * d / (sigma * sigma));
            // Coordinates count from 1 but storage from 0, row after row: with width 100, x = 3
            // and y = 2 go to index 102.
            f.pixels[static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x - 1)] =
                draw(mean, noise);
        }
    return f;
}

Frame lampFrame(std::int32_t width, std::int32_t height, const std::vector<double>& lineColumns,
                const SlantModel& lines, double sigma, double peak, double background, std::mt19937* noise) {
    Frame f{width, height, std::vector<float>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))};
    for (std::int32_t y = 1; y <= height; ++y)
        for (std::int32_t x = 1; x <= width; ++x) {
            double mean = background;
            for (const double c : lineColumns) {
                const double d = x - (c + lines.offsetAt(y));
                // At 8 sigma the Gaussian is down to exp(-32), so what is cut off is negligible
                // beside the peak.
                if (std::abs(d) < 8 * sigma) mean += peak * std::exp(-0.5 * d * d / (sigma * sigma));
            }
            f.pixels[static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x - 1)] =
                draw(mean, noise);
        }
    return f;
}

double lineScatterRms(const Frame& frame, const Region& region, const std::vector<double>& lineColumns, int bands) {
    const std::int32_t rows = region.maxY - region.minY + 1;
    std::vector<std::vector<double>> columns(lineColumns.size());
    for (int b = 0; b < bands; ++b) {
        // Multiplying before dividing spreads the remainder without gaps or overlaps: 10 rows in 3
        // bands give offsets 0-2, 3-5 and 6-9.
        const std::int32_t first = region.minY + rows * b / bands, last = region.minY + rows * (b + 1) / bands - 1;
        std::vector<double> spectrum(static_cast<std::size_t>(region.maxX - region.minX + 1), 0.0);
        for (std::int32_t y = first; y <= last; ++y)
            for (std::int32_t x = region.minX; x <= region.maxX; ++x)
                spectrum[static_cast<std::size_t>(x - region.minX)] += frame.at(x, y);
        const LineSearch search = findLines(spectrum, region.minX);
        // A line not found adds no entry, which the size check below relies on to notice it.
        for (std::size_t l = 0; l < lineColumns.size(); ++l)
            if (const FoundLine* line = nearestLine(search.lines, lineColumns[l], 5)) columns[l].push_back(line->column);
    }
    double squares = 0;
    std::size_t n = 0;
    for (const auto& c : columns) {
        if (c.size() != static_cast<std::size_t>(bands)) return INFINITY;  // a line lost in a band
        double mean = 0;
        for (const double v : c) mean += v / static_cast<double>(c.size());
        for (const double v : c) squares += (v - mean) * (v - mean);
        n += c.size();
    }
    // Deviations of all lines are pooled: one line found at 99 and 101 gives sqrt(2 / 2) = 1. No
    // lines or no bands give INFINITY, so an empty measurement cannot pass as a perfect one.
    return n > 0 ? std::sqrt(squares / static_cast<double>(n)) : INFINITY;
}

std::vector<double> columnSums(const Frame& frame) {
    std::vector<double> sums(static_cast<std::size_t>(frame.width), 0.0);
    for (std::int32_t y = 1; y <= frame.height; ++y)
        for (std::int32_t x = 1; x <= frame.width; ++x) sums[static_cast<std::size_t>(x - 1)] += frame.at(x, y);
    return sums;
}

std::vector<double> rowSums(const Frame& frame) {
    std::vector<double> sums(static_cast<std::size_t>(frame.height), 0.0);
    for (std::int32_t y = 1; y <= frame.height; ++y)
        for (std::int32_t x = 1; x <= frame.width; ++x) sums[static_cast<std::size_t>(y - 1)] += frame.at(x, y);
    return sums;
}

}  // namespace quorvix::geometry::testing
