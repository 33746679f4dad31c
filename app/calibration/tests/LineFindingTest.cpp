// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "LineFinding.h"
#include "SyntheticLamp.h"

namespace quorvix {
namespace {

using testing::SyntheticLine;
using testing::syntheticSpectrum;

// Lines at known fractional columns, every 40 pixels, each phase of the pixel grid.
std::vector<SyntheticLine> evenlySpacedLines(int count, double amplitude) {
    std::vector<SyntheticLine> lines;
    for (int i = 0; i < count; ++i) lines.push_back(SyntheticLine{30.0 + 40 * i + 0.137 * i, amplitude, 0});
    return lines;
}

double rmsCentreError(const LineSearch& search, const std::vector<SyntheticLine>& truth) {
    double squares = 0;
    for (const SyntheticLine& t : truth) {
        const FoundLine* found = nearestLine(search.lines, t.column, 2);
        if (found == nullptr) return INFINITY;
        squares += (found->column - t.column) * (found->column - t.column);
    }
    return std::sqrt(squares / static_cast<double>(truth.size()));
}

TEST(LineFinding, LocatesNoiselessLinesExactly) {
    const auto truth = evenlySpacedLines(40, 1000);
    const auto values = syntheticSpectrum(1700, truth, 1.5, 50, nullptr);
    const LineSearch search = findLines(values, 1);
    ASSERT_EQ(search.lines.size(), truth.size());
    EXPECT_LT(rmsCentreError(search, truth), 1e-4);
    EXPECT_NEAR(search.lines.front().width, 1.5 * 2.3548, 0.01);
}

// Peak signal-to-noise 50 with Poisson noise: the profile fit keeps the centres to a
// few hundredths of a pixel over many lines and seeds.
TEST(LineFinding, LocatesNoisyLinesToAFewHundredthsOfAPixel) {
    const double background = 20;
    const double amplitude = testing::amplitudeForPeakSnr(50, background);
    const auto truth = evenlySpacedLines(40, amplitude);
    for (unsigned seed = 1; seed <= 5; ++seed) {
        std::mt19937 noise(seed);
        const auto values = syntheticSpectrum(1700, truth, 1.5, background, &noise);
        const LineSearch search = findLines(values, 1);
        EXPECT_EQ(search.lines.size(), truth.size()) << "seed " << seed;
        EXPECT_LT(rmsCentreError(search, truth), 0.03) << "seed " << seed;
    }
}

// Where the spectrum starts at a later column, the found columns are the image's.
TEST(LineFinding, ReportsImageColumns) {
    const std::vector<SyntheticLine> truth{{20.3, 500, 0}};
    const auto values = syntheticSpectrum(60, truth, 1.5, 10, nullptr);
    const LineSearch search = findLines(values, 101);
    ASSERT_EQ(search.lines.size(), 1u);
    EXPECT_NEAR(search.lines[0].column, 120.3, 1e-3);
}

// The threshold counts noise sigmas above the background, and a sloping continuum is
// not a line.
TEST(LineFinding, KeepsOnlyLinesAboveTheThreshold) {
    std::mt19937 noise(7);
    std::normal_distribution<double> gauss(0, 1);
    std::vector<double> values(800);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = 100 + 0.05 * static_cast<double>(i) + gauss(noise);
    auto addLine = [&](double centre, double height) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            const double d = static_cast<double>(i + 1) - centre;
            values[i] += height * std::exp(-d * d / 4.5);
        }
    };
    addLine(200, 2.5);   // below 5 sigma
    addLine(400, 12);    // well above
    addLine(600, 40);
    const LineSearch search = findLines(values, 1);
    ASSERT_EQ(search.lines.size(), 2u);
    EXPECT_NEAR(search.lines[0].column, 400, 0.3);
    EXPECT_NEAR(search.lines[1].column, 600, 0.1);
    EXPECT_NEAR(search.noise, 1.0, 0.15);
    EXPECT_EQ(findLines(values, 1, 1.5).lines.size() > 2, true);  // a lower threshold lets more through
}

// Two lines six pixels apart (four sigmas) are two lines, each located on its own core.
TEST(LineFinding, SeparatesCloseLines) {
    const std::vector<SyntheticLine> truth{{100.2, 800, 0}, {106.2, 500, 0}};
    const auto values = syntheticSpectrum(200, truth, 1.5, 10, nullptr);
    const LineSearch search = findLines(values, 1);
    ASSERT_EQ(search.lines.size(), 2u);
    EXPECT_NEAR(search.lines[0].column, 100.2, 0.1);
    EXPECT_NEAR(search.lines[1].column, 106.2, 0.1);
}

TEST(LineFinding, FindsNothingWithoutLines) {
    EXPECT_TRUE(findLines(std::vector<double>(500, 42.0), 1).lines.empty());
    EXPECT_TRUE(findLines(std::vector<double>{1, 5}, 1).lines.empty());
    EXPECT_TRUE(findLines(std::vector<double>{}, 1).lines.empty());
    // A maximum at the very edge has no neighbour on one side: not a line.
    std::vector<double> edge(100, 0.0);
    edge[0] = 100;
    EXPECT_TRUE(findLines(edge, 1).lines.empty());
}

}  // namespace
}  // namespace quorvix
