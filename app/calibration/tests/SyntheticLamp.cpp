// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "SyntheticLamp.h"

#include <cmath>
#include <string>

namespace quorvix::testing {

// Builds lamp spectra whose true line positions are known, so tests can compare what they find
// with what was put in. linesOnDetector turns a line list into columns by inverting the wavelength
// function with columnOf, and its result can go straight into syntheticSpectrum.
// amplitudeForPeakSnr gives the amplitude to use when a test starts from a signal-to-noise ratio.
std::vector<double> syntheticSpectrum(int width, const std::vector<SyntheticLine>& lines, double sigma,
                                      double background, std::mt19937* noise) {
    std::vector<double> values(static_cast<std::size_t>(width), background);
    for (const SyntheticLine& line : lines)
        for (int i = 0; i < width; ++i) {
            const double d = (i + 1) - line.column;
            if (std::abs(d) < 10 * sigma) values[static_cast<std::size_t>(i)] += line.amplitude * std::exp(-d * d / (2 * sigma * sigma));
        }
    // Each value is the mean of its own draw and must be above 0, which a positive background
    // ensures.
    if (noise != nullptr)
        for (double& v : values) v = static_cast<double>(std::poisson_distribution<long>(v)(*noise));
    return values;
}

double columnOf(const std::function<double(double)>& wavelength, double target, int width) {
    double low = 0, high = width + 1;
    // Bisection; 100 halvings exhaust the precision of a double. A target outside the range ends
    // up at 0 or width + 1.
    for (int i = 0; i < 100; ++i) {
        const double mid = 0.5 * (low + high);
        (wavelength(mid) < target ? low : high) = mid;
    }
    return 0.5 * (low + high);
}

std::vector<SyntheticLine> linesOnDetector(const LineList& list, const std::function<double(double)>& wavelength,
                                           int width, double amplitude, double margin, double minSeparation) {
    std::vector<double> columns;
    for (const ReferenceLine& r : list.lines) columns.push_back(columnOf(wavelength, r.wavelength, width));
    std::vector<SyntheticLine> lines;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i] < margin || columns[i] > width - margin) continue;
        bool alone = true;
        // Compared with the whole list, including lines dropped at the margins, so a neighbour
        // outside them still rules a line out.
        for (std::size_t j = 0; j < columns.size(); ++j)
            if (j != i && std::abs(columns[j] - columns[i]) < minSeparation) alone = false;
        if (alone) lines.push_back(SyntheticLine{columns[i], amplitude, list.lines[i].wavelength});
    }
    return lines;
}

double amplitudeForPeakSnr(double snr, double background) {
    // a / sqrt(a + b) = snr
    const double s2 = snr * snr;
    // The positive root of a² - s2·a - s2·b = 0. For snr 10 and background 200: 0.5 * (100 + 300)
    // = 200, and 200 / sqrt(400) = 10.
    return 0.5 * (s2 + std::sqrt(s2 * s2 + 4 * s2 * background));
}

LineList neonList() {
    auto list = readLineList(std::string(QUORVIX_TEST_LINES_DIR) + "/neon.txt");
    // A list that cannot be read comes back empty, without an error.
    return refusalOf(list) ? LineList{} : std::get<LineList>(std::move(list));
}

}  // namespace quorvix::testing
