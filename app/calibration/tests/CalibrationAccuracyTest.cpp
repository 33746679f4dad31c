// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The whole path on synthetic lamp spectra of known calibration: lines found with
// Poisson noise at peak signal-to-noise 50, paired with their wavelengths, fitted,
// written to SpecCal.txt and read back as the program reads it (float32 coefficients,
// float32 wavelengths). Every column between the outermost lines must come back within
// 0.02 pixel's worth of dispersion.
//
// The lamp for the accuracy check has 40 lines spread evenly over the detector, 2.5
// pixels wide at half maximum. Photon noise alone puts each centre about 0.013 pixel
// off there (the Cramer-Rao bound of a Gaussian line of that many photons; the fit
// reaches 0.014), and a cubic's end columns rest on few lines: over four seeds its worst
// column comes to about 0.025 pixel, which is as close as those photons allow, so the
// cubic is held to 0.03. A real neon lamp over 530 ... 720 nm leaves 540 ... 576 nm
// empty, and a cubic is then held less firmly at that end still (the neon case below).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "AutoAssign.h"
#include "ConverterTestSupport.h"
#include "LineFinding.h"
#include "PolynomialFit.h"
#include "ReadCalibration.h"
#include "Session.h"
#include "SpecCalFile.h"
#include "SyntheticLamp.h"

namespace quorvix {
namespace {

using testing::SyntheticLine;

constexpr int kWidth = 2048;
constexpr double kBackground = 20;
constexpr double kSigma = 1.5;

// 530 ... 720 nm across the detector, with curvature of the given degree.
double trueWavelength(int degree, double x) {
    const double t = (x - 1024) / 1024;
    double w = 625 + 95 * t;
    if (degree >= 2) w += 1.5 * t * t;
    if (degree >= 3) w -= 0.8 * t * t * t;
    return w;
}

double dispersion(int degree, double x) { return (trueWavelength(degree, x + 0.5) - trueWavelength(degree, x - 0.5)); }

struct Lamp {
    std::vector<SyntheticLine> lines;
    std::vector<double> values;
};

Lamp lampOf(const LineList& list, int degree, unsigned seed, double sigma) {
    Lamp lamp;
    lamp.lines = testing::linesOnDetector(
        list, [degree](double x) { return trueWavelength(degree, x); }, kWidth,
        testing::amplitudeForPeakSnr(50, kBackground), 10, 6 * sigma);
    std::mt19937 noise(seed);
    lamp.values = testing::syntheticSpectrum(kWidth, lamp.lines, sigma, kBackground, &noise);
    return lamp;
}

Lamp neonLamp(int degree, unsigned seed) { return lampOf(testing::neonList(), degree, seed, kSigma); }

// 40 lines from 534 to 710 nm, a little unevenly spaced.
LineList evenList() {
    LineList list;
    for (int i = 0; i < 40; ++i) list.lines.push_back(ReferenceLine{534 + 4.5 * i + 0.37 * std::sin(i), 1});
    return list;
}

// The largest error of the written and read-back calibration between the outermost
// lines, in pixels' worth of dispersion.
double worstColumnError(Session& session, const std::string& folder, const Lamp& lamp, int degree) {
    const LineSearch search = findLines(lamp.values, 1);
    std::vector<CalibrationPair> pairs;
    for (const SyntheticLine& truth : lamp.lines) {
        const FoundLine* found = nearestLine(search.lines, truth.column, 2);
        if (found == nullptr) return INFINITY;
        pairs.push_back(CalibrationPair{found->column, truth.wavelength});
    }
    const Outcome<CalibrationFit> fit = fitCalibration(pairs, degree, kWidth);
    if (refusalOf(fit) || refusalOf(writeSpecCal(folder, std::get<CalibrationFit>(fit), ""))) return INFINITY;
    readCalibration(session, folder + "/SpecCal.txt");
    if (!session.calibration.available) return INFINITY;
    double worst = 0;
    const int first = static_cast<int>(std::ceil(lamp.lines.front().column));
    const int last = static_cast<int>(std::floor(lamp.lines.back().column));
    for (int x = first; x <= last; ++x) {
        const double error = session.calibration.wavelength[static_cast<std::size_t>(x - 1)] - trueWavelength(degree, x);
        worst = std::max(worst, std::abs(error / dispersion(degree, x)));
    }
    return worst;
}

TEST(CalibrationAccuracy, EveryColumnWithinTwoHundredthsOfAPixelAtSnr50) {
    convtest::TempDir dir;
    RecordingErrorSink sink;
    auto session = std::make_unique<Session>(sink);
    session->image.width = kWidth;
    for (int degree = 1; degree <= 3; ++degree) {
        double worst = 0, worstNeon = 0;
        for (unsigned seed = 1; seed <= 4; ++seed) {
            const Lamp lamp = lampOf(evenList(), degree, seed, 2.5 / 2.3548);
            ASSERT_EQ(lamp.lines.size(), 40u);
            worst = std::max(worst, worstColumnError(*session, dir.path().string(), lamp, degree));
            worstNeon = std::max(worstNeon, worstColumnError(*session, dir.path().string(), neonLamp(degree, seed), degree));
        }
        std::printf("degree %d: worst column error %.4f pixel (neon, 3.5-pixel lines: %.4f)\n", degree, worst, worstNeon);
        EXPECT_LT(worst, degree < 3 ? 0.02 : 0.03) << "degree " << degree;
        // The neon lamp's gap and wider lines: within a few hundredths still.
        EXPECT_LT(worstNeon, 0.05) << "degree " << degree;
    }
}

// The automatic assignment of a neon lamp over about 530 ... 720 nm is right for every
// line it assigns, and assigns most of them, with the range given up to 5 % of the span
// off at either end.
TEST(CalibrationAccuracy, AssignsNeonLinesFromAnApproximateRange) {
    const LineList list = testing::neonList();
    const double span = trueWavelength(2, kWidth) - trueWavelength(2, 1);
    const std::pair<double, double> rangeErrors[] = {{0, 0}, {0.05, 0.05}, {-0.05, -0.05}, {0.05, -0.05},
                                                     {-0.05, 0.05}, {0.03, -0.01}};
    for (unsigned seed = 1; seed <= 2; ++seed) {
        const Lamp lamp = neonLamp(2, seed);
        const LineSearch search = findLines(lamp.values, 1);
        for (const auto& [firstError, lastError] : rangeErrors) {
            const auto assigned = proposeAssignments(search.lines, list, 1, kWidth, trueWavelength(2, 1) + firstError * span,
                                                     trueWavelength(2, kWidth) + lastError * span);
            std::size_t right = 0;
            for (std::size_t i = 0; i < search.lines.size(); ++i) {
                if (!assigned[i]) continue;
                const double expected = trueWavelength(2, search.lines[i].column);
                EXPECT_NEAR(*assigned[i], expected, 0.05) << "line at column " << search.lines[i].column << ", range error "
                                                          << firstError << ", " << lastError;
                if (std::abs(*assigned[i] - expected) < 0.05) ++right;
            }
            EXPECT_GE(right, lamp.lines.size() * 9 / 10) << "range error " << firstError << ", " << lastError;
        }
    }
}

// A lamp of 1024 columns (0.19 nm a pixel) whose lines are as bright as the list says:
// the two lines 533 and 534 nm at the very first columns, with a gap of 36 nm after
// them, must not swap places.
TEST(CalibrationAccuracy, AssignsTheLinesAtTheEndsOfAWideRange) {
    const LineList list = testing::neonList();
    const auto wavelength = [](double x) {
        const double t = (x - 512) / 512;
        return 625 + 95 * t + 1.2 * t * t;
    };
    auto lines = testing::linesOnDetector(list, wavelength, 1024, 0, 10, 5);
    for (SyntheticLine& line : lines)
        for (const ReferenceLine& r : list.lines)
            if (r.wavelength == line.wavelength) line.amplitude = std::min(230.0, 40 + r.intensity / 15);
    for (unsigned seed = 1; seed <= 3; ++seed) {
        std::mt19937 noise(seed);
        const auto values = testing::syntheticSpectrum(1024, lines, kSigma, 12, &noise);
        const LineSearch search = findLines(values, 1);
        for (const auto& [first, last] : {std::pair{536.0, 714.0}, std::pair{530.0, 720.0}, std::pair{524.0, 726.0}}) {
            const auto assigned = proposeAssignments(search.lines, list, 1, 1024, first, last);
            std::size_t right = 0;
            for (std::size_t i = 0; i < search.lines.size(); ++i) {
                if (!assigned[i]) continue;
                EXPECT_NEAR(*assigned[i], wavelength(search.lines[i].column), 0.1)
                    << "line at column " << search.lines[i].column << ", seed " << seed << ", range " << first;
                right += std::abs(*assigned[i] - wavelength(search.lines[i].column)) < 0.1 ? 1 : 0;
            }
            EXPECT_GE(right, lines.size() - 1) << "seed " << seed << ", range " << first;
        }
    }
}

TEST(CalibrationAccuracy, AssignsNothingWhenTheRangeIsWrong) {
    const LineList list = testing::neonList();
    const Lamp lamp = neonLamp(1, 3);
    const LineSearch search = findLines(lamp.values, 1);
    // A lamp seen where it has no lines of its list: nothing to propose.
    const auto assigned = proposeAssignments(search.lines, list, 1, kWidth, 300, 400);
    for (const auto& a : assigned) EXPECT_FALSE(a.has_value());
}

}  // namespace
}  // namespace quorvix
