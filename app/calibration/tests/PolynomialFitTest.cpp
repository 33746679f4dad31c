// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CalibrationMessages.h"
#include "PolynomialFit.h"

namespace quorvix {
namespace {

namespace cm = calibration_messages;

std::vector<CalibrationPair> pairsOf(const std::function<double(double)>& f, std::initializer_list<double> columns) {
    std::vector<CalibrationPair> pairs;
    for (double c : columns) pairs.push_back(CalibrationPair{c, f(c)});
    return pairs;
}

struct RefusalCase {
    const char* what;
    std::vector<CalibrationPair> pairs;
    int degree;
    std::string message;
};

TEST(PolynomialFit, RefusesWhatCannotBeACalibration) {
    const auto line = [](double x) { return 500 + 0.1 * x; };
    const RefusalCase cases[] = {
        {"degree 0", pairsOf(line, {10, 20, 30}), 0, cm::degreeOutOfRange(0)},
        {"degree 5", pairsOf(line, {10, 20, 30, 40, 50, 60, 70}), 5, cm::degreeOutOfRange(5)},
        {"two pairs for degree 2", pairsOf(line, {10, 20}), 2, cm::tooFewLines(2, 2)},
        {"one pair for degree 1", pairsOf(line, {10}), 1, cm::tooFewLines(1, 1)},
        {"no pairs", {}, 1, cm::tooFewLines(0, 1)},
        {"same column twice", {{100, 500}, {200, 510}, {100.2, 520}}, 1, cm::repeatedColumn("100.20")},
        {"not a number", {{100, 500}, {200, std::numeric_limits<double>::quiet_NaN()}}, 1, std::string(cm::kNotFinite)},
        // A parabola through these turns back inside the 1000 columns.
        {"turns back", {{100, 500}, {500, 540}, {900, 500}}, 2, std::string(cm::kNotMonotonic)},
        // Wavelength standing still across the image.
        {"flat", {{100, 500}, {900, 500}}, 1, std::string(cm::kNotMonotonic)},
    };
    for (const RefusalCase& c : cases) {
        const Outcome<CalibrationFit> fit = fitCalibration(c.pairs, c.degree, 1000);
        const Refusal* refusal = refusalOf(fit);
        ASSERT_NE(refusal, nullptr) << c.what;
        EXPECT_EQ(refusal->reason, c.message) << c.what;
    }
}

// Falling wavelength across the columns is a calibration too.
TEST(PolynomialFit, AcceptsFallingWavelength) {
    const Outcome<CalibrationFit> outcome =
        fitCalibration(pairsOf([](double x) { return 800 - 0.2 * x; }, {50, 400, 900}), 1, 1000);
    ASSERT_EQ(refusalOf(outcome), nullptr) << refusalOf(outcome)->reason;
    const CalibrationFit& fit = std::get<CalibrationFit>(outcome);
    EXPECT_NEAR(fit.rms, 0, 1e-4);
}

// Exact pairs of a polynomial of each degree on the widest image come back to within
// what float32 coefficients can hold, at every column between the outermost pairs:
// the powers of columns up to 6144 would lose far more if each coefficient were
// rounded on its own.
TEST(PolynomialFit, RecoversPolynomialsThroughFloatCoefficients) {
    const double c = 3072;
    const std::function<double(double)> truths[] = {
        [](double x) { return 400 + 0.05 * x; },
        [&](double x) { return 400 + 0.05 * x - 2e-7 * (x - c) * (x - c); },
        [&](double x) { return 400 + 0.05 * x - 2e-7 * (x - c) * (x - c) + 3e-11 * std::pow(x - c, 3); },
        [&](double x) { return 400 + 0.05 * x - 2e-7 * (x - c) * (x - c) + 3e-11 * std::pow(x - c, 3) + 4e-15 * std::pow(x - c, 4); },
    };
    for (int degree = 1; degree <= 4; ++degree) {
        const auto& truth = truths[degree - 1];
        std::vector<CalibrationPair> pairs;
        for (double x = 100; x <= 6100; x += 250) pairs.push_back(CalibrationPair{x, truth(x)});
        const Outcome<CalibrationFit> outcome = fitCalibration(pairs, degree, 6144);
        ASSERT_EQ(refusalOf(outcome), nullptr) << refusalOf(outcome)->reason;
        const CalibrationFit& fit = std::get<CalibrationFit>(outcome);
        EXPECT_EQ(fit.degree, degree);
        for (int k = degree + 1; k <= 4; ++k) EXPECT_EQ(fit.coefficients[static_cast<std::size_t>(k)], 0.0f);
        double worst = 0;
        for (int x = 100; x <= 6100; ++x)
            worst = std::max(worst, std::abs(static_cast<double>(wavelengthAt(fit.coefficients, x)) - truth(x)));
        // float32 wavelengths near 700 nm are 6e-5 nm apart.
        EXPECT_LT(worst, 1.5e-4) << "degree " << degree;
        EXPECT_LT(fit.rms, 1e-4) << "degree " << degree;
    }
}

// The residuals are those of the written coefficients at each pair, in the pairs' order.
TEST(PolynomialFit, ReportsResidualsPerPair) {
    const std::vector<CalibrationPair> pairs{{100, 510}, {300, 530.2}, {500, 550}, {700, 569.8}, {900, 590}};
    const Outcome<CalibrationFit> outcome = fitCalibration(pairs, 1, 1000);
    ASSERT_EQ(refusalOf(outcome), nullptr);
    const CalibrationFit& fit = std::get<CalibrationFit>(outcome);
    ASSERT_EQ(fit.residuals.size(), pairs.size());
    double squares = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        EXPECT_NEAR(fit.residuals[i], wavelengthAt(fit.coefficients, pairs[i].column) - pairs[i].wavelength, 1e-9);
        squares += fit.residuals[i] * fit.residuals[i];
    }
    EXPECT_NEAR(fit.rms, std::sqrt(squares / 5), 1e-12);
    EXPECT_NEAR(fit.residuals[1], -0.16, 0.001);
    EXPECT_NEAR(fit.residuals[3], 0.16, 0.001);
}

}  // namespace
}  // namespace quorvix
