// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "PolynomialFit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "CalibrationMessages.h"
#include "NumberFormat.h"

namespace quorvix {
namespace {

namespace cm = calibration_messages;

// Householder QR least squares of the n x m system a (column-major, a[k * n + i]) for
// right-hand side b; empty when a column is (numerically) dependent on the others.
std::vector<double> solveLeastSquares(std::vector<double> a, std::vector<double> b, std::size_t n, std::size_t m) {
    std::vector<double> diagonal(m);
    double largest = 0;
    for (std::size_t k = 0; k < m; ++k) {
        double* col = &a[k * n];
        double norm = 0;
        for (std::size_t i = k; i < n; ++i) norm = std::hypot(norm, col[i]);
        if (norm == 0) return {};
        const double alpha = col[k] > 0 ? -norm : norm;
        // v = x - alpha e1, stored in place of the column below the diagonal.
        col[k] -= alpha;
        double vv = 0;
        for (std::size_t i = k; i < n; ++i) vv += col[i] * col[i];
        for (std::size_t j = k + 1; j < m; ++j) {
            double* other = &a[j * n];
            double dot = 0;
            for (std::size_t i = k; i < n; ++i) dot += col[i] * other[i];
            const double f = 2 * dot / vv;
            for (std::size_t i = k; i < n; ++i) other[i] -= f * col[i];
        }
        double dot = 0;
        for (std::size_t i = k; i < n; ++i) dot += col[i] * b[i];
        const double f = 2 * dot / vv;
        for (std::size_t i = k; i < n; ++i) b[i] -= f * col[i];
        diagonal[k] = alpha;
        largest = std::max(largest, std::abs(alpha));
    }
    std::vector<double> x(m);
    for (std::size_t r = m; r-- > 0;) {
        if (std::abs(diagonal[r]) <= 1e-12 * largest) return {};
        double s = b[r];
        for (std::size_t k = r + 1; k < m; ++k) s -= a[k * n + r] * x[k];
        x[r] = s / diagonal[r];
    }
    return x;
}

// Least squares on a grid of Chebyshev points of [low, high] to target(x), the
// polynomial being fitted plus the float rounding of the coefficients fixed so far.
template <typename Target>
std::vector<double> fitOnGrid(double low, double high, int degree, Target target) {
    constexpr int kPoints = 33;
    std::vector<double> x(kPoints), y(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        const double c = std::cos(std::numbers::pi * (i + 0.5) / kPoints);
        x[static_cast<std::size_t>(i)] = 0.5 * (low + high) + 0.5 * (high - low) * c;
        y[static_cast<std::size_t>(i)] = target(x[static_cast<std::size_t>(i)]);
    }
    return leastSquaresPolynomial(x, y, degree);
}

// Rounds the coefficients to float32 one at a time from the highest power down; after
// each, the lower ones are fitted again to what the rounded ones leave, so that the
// rounding errors of the large powers are taken up by the smaller ones instead of
// adding up across the columns.
std::array<float, 5> roundCompensated(const std::vector<double>& exact, double low, double high) {
    std::array<float, 5> fixed{};
    const int degree = static_cast<int>(exact.size()) - 1;
    auto remaining = [&](int above) {
        return [&, above](double x) {
            double v = evaluatePolynomial(exact, x);
            for (int j = degree; j > above; --j) v -= static_cast<double>(fixed[static_cast<std::size_t>(j)]) * std::pow(x, j);
            return v;
        };
    };
    fixed[static_cast<std::size_t>(degree)] = static_cast<float>(exact[static_cast<std::size_t>(degree)]);
    for (int k = degree - 1; k >= 0; --k) {
        const std::vector<double> lower = fitOnGrid(low, high, k, remaining(k));
        const double value = lower.empty() ? exact[static_cast<std::size_t>(k)] : lower[static_cast<std::size_t>(k)];
        fixed[static_cast<std::size_t>(k)] = static_cast<float>(value);
    }
    return fixed;
}

// The dispersion (nm per pixel) of the written coefficients at column x.
double slopeAt(const std::array<float, 5>& c, double x) {
    return static_cast<double>(c[1]) + 2 * static_cast<double>(c[2]) * x + 3 * static_cast<double>(c[3]) * x * x +
           4 * static_cast<double>(c[4]) * x * x * x;
}

bool steadyAcross(const std::array<float, 5>& c, std::int32_t width) {
    int sign = 0;
    for (std::int32_t column = 1; column <= std::max(width, 1); ++column) {
        const double slope = slopeAt(c, column);
        const int s = slope > 0 ? 1 : (slope < 0 ? -1 : 0);
        if (s == 0 || (sign != 0 && s != sign)) return false;
        sign = s;
    }
    return true;
}

Refusal refused(std::string reason) { return Refusal{std::move(reason)}; }

}  // namespace

double evaluatePolynomial(std::span<const double> coefficients, double x) {
    double v = 0;
    for (std::size_t k = coefficients.size(); k-- > 0;) v = v * x + coefficients[k];
    return v;
}

std::vector<double> leastSquaresPolynomial(std::span<const double> x, std::span<const double> y, int degree) {
    const std::size_t n = x.size();
    const std::size_t m = static_cast<std::size_t>(degree) + 1;
    if (degree < 0 || n < m || y.size() != n) return {};
    const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
    const double centre = 0.5 * (*lo + *hi);
    const double scale = *hi > *lo ? 0.5 * (*hi - *lo) : 1.0;
    std::vector<double> a(n * m);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = (x[i] - centre) / scale;
        double p = 1;
        for (std::size_t k = 0; k < m; ++k, p *= t) a[k * n + i] = p;
    }
    const std::vector<double> b = solveLeastSquares(std::move(a), std::vector<double>(y.begin(), y.end()), n, m);
    if (b.empty()) return {};
    // q(t) with t = u x + v, expanded by Horner's rule into powers of x.
    const double u = 1 / scale, v = -centre / scale;
    std::vector<double> result{b[m - 1]};
    for (std::size_t k = m - 1; k-- > 0;) {
        std::vector<double> next(result.size() + 1, 0.0);
        for (std::size_t j = 0; j < result.size(); ++j) {
            next[j] += result[j] * v;
            next[j + 1] += result[j] * u;
        }
        next[0] += b[k];
        result = std::move(next);
    }
    return result;
}

Outcome<CalibrationFit> fitCalibration(std::span<const CalibrationPair> pairs, int degree, std::int32_t width) {
    if (degree < kMinDegree || degree > kMaxDegree) return refused(cm::degreeOutOfRange(degree));
    for (const CalibrationPair& p : pairs)
        if (!std::isfinite(p.column) || !std::isfinite(p.wavelength)) return refused(std::string(cm::kNotFinite));
    if (pairs.size() < static_cast<std::size_t>(degree) + 1) return refused(cm::tooFewLines(pairs.size(), degree));

    std::vector<double> columns, wavelengths;
    for (const CalibrationPair& p : pairs) {
        columns.push_back(p.column);
        wavelengths.push_back(p.wavelength);
    }
    std::vector<double> sorted = columns;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i] - sorted[i - 1] < 0.5) return refused(cm::repeatedColumn(formatPattern(sorted[i], "#0.00")));

    const std::vector<double> exact = leastSquaresPolynomial(columns, wavelengths, degree);
    if (exact.empty()) return refused(cm::repeatedColumn(formatPattern(sorted.front(), "#0.00")));

    CalibrationFit fit;
    fit.degree = degree;
    fit.coefficients = roundCompensated(exact, sorted.front(), sorted.back());
    for (float c : fit.coefficients)
        if (!std::isfinite(c)) return refused(std::string(cm::kNotFinite));
    if (!steadyAcross(fit.coefficients, width)) return refused(std::string(cm::kNotMonotonic));

    double squares = 0, pixelSquares = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const double r = static_cast<double>(wavelengthAt(fit.coefficients, columns[i])) - wavelengths[i];
        fit.residuals.push_back(r);
        squares += r * r;
        const double p = r / slopeAt(fit.coefficients, columns[i]);  // never 0: steady across the image
        pixelSquares += p * p;
    }
    fit.rms = std::sqrt(squares / static_cast<double>(columns.size()));
    fit.rmsPixels = std::sqrt(pixelSquares / static_cast<double>(columns.size()));
    return fit;
}

}  // namespace quorvix
