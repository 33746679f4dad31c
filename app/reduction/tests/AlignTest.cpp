// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Alignment against known sub-pixel shifts: a spectrum trace along X (a Gaussian
// across the rows) with lines along it, drawn at shifted positions, found again.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "Align.h"
#include "Combine.h"

namespace quorvix::reduction {
namespace {

constexpr int kW = 240, kH = 80;

double gaussian(double t, double sigma) { return std::exp(-0.5 * t * t / (sigma * sigma)); }

// The trace centred on row 40 + dy, its lines at columns moved by dx, with noise.
Frame spectrum(double dx, double dy, std::mt19937& random) {
    std::normal_distribution<double> noise(0.0, 2.0);
    const double lines[] = {30, 55, 90, 97, 140, 185, 210};
    Frame f(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            double along = 200.0;
            for (double c : lines) along += 1500.0 * gaussian(x - c - dx, 2.5);
            f.at(x, y) = static_cast<float>(100.0 + along * gaussian(y - 40.0 - dy, 3.0) + noise(random));
        }
    return f;
}

TEST(Align, RecoversSubPixelShifts) {
    std::mt19937 random(23);
    const Frame reference = spectrum(0, 0, random);
    MemorySource referenceSource(reference, "ref");
    const Profiles ref = measureProfiles(referenceSource, 7);
    const std::vector<Shift> truths = {{0.3, -1.7}, {-2.45, 0.5}, {4.1, 3.25}, {0.0, -0.05}, {-0.5, 6.6}};
    double worst = 0;
    for (const Shift& truth : truths) {
        const Frame moved = spectrum(truth.dx, truth.dy, random);
        MemorySource source(moved, "moved");
        const Profiles p = measureProfiles(source, 7);
        const double dy = profileShift(ref.rows, p.rows), dx = profileShift(ref.columns, p.columns);
        worst = std::max({worst, std::abs(dy - truth.dy), std::abs(dx - truth.dx)});
        EXPECT_NEAR(dy, truth.dy, 0.05);
        EXPECT_NEAR(dx, truth.dx, 0.05);

        // Moved back, the frame lies on the reference: what is left is noise and the
        // smoothing of the interpolation, small against the trace's peak of 1700.
        ShiftedSource back(source, {dx, dy});
        const Frame aligned = readWholeFrame(back);
        double residual = 0;
        for (int y = 10; y < kH - 10; ++y)
            for (int x = 10; x < kW - 10; ++x) residual = std::max(residual, std::abs(static_cast<double>(aligned.at(x, y) - reference.at(x, y))));
        EXPECT_LT(residual, 120.0);
    }
    RecordProperty("worst_shift_error_px", std::to_string(worst));
}

TEST(Align, ShiftKeepsFluxAndClampsAtTheEdges) {
    const std::vector<float> in = {0, 0, 10, 20, 0, 0, 0, 5};
    std::vector<float> out(in.size());
    shiftLine(in, 0.5, out);
    EXPECT_EQ(out, (std::vector<float>{0, 5, 15, 10, 0, 0, 2.5f, 5}));
    shiftLine(in, -2.0, out);
    EXPECT_EQ(out, (std::vector<float>{0, 0, 0, 0, 10, 20, 0, 0}));
}

}  // namespace
}  // namespace quorvix::reduction
