// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Synthetic lamp spectra for the tests: Gaussian lines at known columns on a flat
// background, with Poisson noise from a seeded generator.
#include <functional>
#include <random>
#include <vector>

#include "LineList.h"

namespace quorvix::testing {

struct SyntheticLine {
    double column = 0;
    double amplitude = 0;
    double wavelength = 0;
};

// values[i] at column i + 1: background + the lines' Gaussians (sigma pixels); with a
// generator, each value is drawn from the Poisson distribution of that mean.
std::vector<double> syntheticSpectrum(int width, const std::vector<SyntheticLine>& lines, double sigma,
                                      double background, std::mt19937* noise);

// The column where a steadily rising wavelength(column) reaches wavelength.
double columnOf(const std::function<double(double)>& wavelength, double target, int width);

// The list's lines that fall between columns margin and width - margin, at least
// minSeparation pixels from every other list line, each with the given amplitude.
std::vector<SyntheticLine> linesOnDetector(const LineList& list, const std::function<double(double)>& wavelength,
                                           int width, double amplitude, double margin, double minSeparation);

// The amplitude whose peak has signal-to-noise snr over a Poisson background.
double amplitudeForPeakSnr(double snr, double background);

LineList neonList();

}  // namespace quorvix::testing
