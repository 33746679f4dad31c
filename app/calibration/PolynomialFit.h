// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The calibration polynomial through (column, wavelength) pairs: least squares of degree
// 1 to 4, solved by Householder QR on columns centred and scaled to [-1, 1], then turned
// into the coefficients c0, a1 ... a4 of the column X as SpecCal.txt holds them, each
// rounded to single precision the way the program reads them back.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Outcome.h"
#include "ReadCalibration.h"  // wavelengthAt, the evaluation of the fitted coefficients

namespace quorvix {

inline constexpr int kMinDegree = 1;
inline constexpr int kMaxDegree = 4;

struct CalibrationPair {
    double column = 0;
    double wavelength = 0;
};

struct CalibrationFit {
    int degree = 0;
    std::array<float, 5> coefficients{};  // c0, a1 ... a4 as written (unused ones 0)
    std::vector<double> residuals;  // per pair: fitted minus given wavelength, nm
    double rms = 0;                 // of the residuals, nm
    double rmsPixels = 0;           // of the residuals over the local dispersion, pixels
};

// Fits the pairs for an image `width` columns wide. Refused (with the reason) for a
// degree outside 1 ... 4, fewer pairs than degree + 1, two pairs within half a pixel
// of each other, a value that is not finite, and a result that does not rise or fall
// steadily across columns 1 ... width.
Outcome<CalibrationFit> fitCalibration(std::span<const CalibrationPair> pairs, int degree, std::int32_t width);

// Least squares of the given degree through (x, y) in double precision, with x centred
// and scaled while solving; the result as coefficients of x^0 ... x^degree.
// Empty when the points do not determine it.
std::vector<double> leastSquaresPolynomial(std::span<const double> x, std::span<const double> y, int degree);

double evaluatePolynomial(std::span<const double> coefficients, double x);

}  // namespace quorvix
