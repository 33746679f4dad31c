// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Tilt, slant and smile measured on synthetic frames of known geometry with Poisson
// noise, and the frames straightened by the correction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "Geometry.h"
#include "SyntheticFrames.h"

namespace quorvix::geometry {
namespace {

using testing::Frame;

constexpr double kPi = 3.14159265358979323846;
constexpr std::int32_t kWidth = 600, kHeight = 160;

double slopeOf(double degrees) { return std::tan(degrees * kPi / 180.0); }

Frame corrected(const Frame& frame, const Transform& transform) {
    Frame out = frame;
    applyTransform(transform, out.pixels, out.width, out.height);
    return out;
}

// Largest relative difference of two lists of sums.
double worstRelative(const std::vector<double>& a, const std::vector<double>& b) {
    double worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]) / std::abs(a[i]));
    return worst;
}

struct TraceCase {
    double degrees;
    double sag;  // rows of curvature at the region's ends
};

class TiltRecovery : public ::testing::TestWithParam<TraceCase> {};

// The tilt to 0.02 degrees (and the curvature) from a noisy star frame; the corrected
// frame's spectrum in a narrow band around the trace equals the straight truth within
// the noise, and every column keeps its sum.
TEST_P(TiltRecovery, MeasuresAndStraightensTheTrace) {
    const TraceCase c = GetParam();
    const Region region{1, 1, kWidth, kHeight};
    const double xc = 0.5 * (1 + kWidth), half = 0.5 * (kWidth - 1);
    const TiltModel truth{xc, 80.3, slopeOf(c.degrees), c.sag / (half * half)};
    const double peak = 400, background = 20, sigma = 2.0;
    std::mt19937 noise(7);
    const Frame star = testing::starFrame(kWidth, kHeight, truth, sigma, peak, background, &noise);

    const auto measured = measureTilt(star.view(), region, c.sag != 0);
    ASSERT_TRUE(std::holds_alternative<TiltMeasurement>(measured)) << std::get<Refusal>(measured).reason;
    const TiltMeasurement& m = std::get<TiltMeasurement>(measured);
    EXPECT_NEAR(m.degrees(), c.degrees, 0.02);
    RecordProperty("tilt_error_degrees", std::to_string(m.degrees() - c.degrees));
    EXPECT_NEAR(m.model.y0, truth.y0, 0.05);
    EXPECT_NEAR(m.model.curve * half * half, c.sag, 0.05);
    EXPECT_LT(m.rms, 0.1);

    const Frame fixed = corrected(star, Transform{m.model, std::nullopt});
    EXPECT_LT(worstRelative(testing::columnSums(star), testing::columnSums(fixed)), 1e-3);
    RecordProperty("column_sum_change", std::to_string(worstRelative(testing::columnSums(star), testing::columnSums(fixed))));

    // Spectrum of rows y0 - 6 ... y0 + 6 against the same rows of the untilted, noiseless
    // frame: each column within 4 sigma of its Poisson noise.
    const Frame straight = testing::starFrame(kWidth, kHeight, TiltModel{xc, truth.y0, 0, 0}, sigma, peak, background, nullptr);
    int outside = 0;
    for (std::int32_t x = 1; x <= kWidth; ++x) {
        double got = 0, want = 0;
        for (std::int32_t y = 74; y <= 86; ++y) {
            got += fixed.at(x, y);
            want += straight.at(x, y);
        }
        if (std::abs(got - want) > 4 * std::sqrt(want)) ++outside;
    }
    EXPECT_EQ(outside, 0);
}

INSTANTIATE_TEST_SUITE_P(TiltsAndCurves, TiltRecovery,
                         ::testing::Values(TraceCase{0, 0}, TraceCase{0.5, 0}, TraceCase{-0.5, 0}, TraceCase{1.5, 0},
                                           TraceCase{-1.5, 0}, TraceCase{3, 0}, TraceCase{-3, 0},
                                           TraceCase{1, 4}, TraceCase{-2, -4}, TraceCase{3, -3}));

struct LampCase {
    double degrees;  // slant of the lines against the columns
    double sag;      // smile: columns at the region's top and bottom rows
};

class SlantRecovery : public ::testing::TestWithParam<LampCase> {};

// Slant and smile from a noisy lamp; after the correction the lines' columns scatter
// along the slit by at most 0.05 px RMS and every row keeps its sum.
TEST_P(SlantRecovery, MeasuresAndStraightensTheLines) {
    const LampCase c = GetParam();
    const Region region{1, 1, kWidth, kHeight};
    const double yc = 0.5 * (1 + kHeight), half = 0.5 * (kHeight - 1);
    const SlantModel truth{yc, slopeOf(c.degrees), c.sag / (half * half)};
    const std::vector<double> columns{60.2, 131.7, 205.45, 290.1, 362.9, 447.3, 530.6};
    std::mt19937 noise(11);
    const Frame lamp = testing::lampFrame(kWidth, kHeight, columns, truth, 1.3, 300, 15, &noise);

    const auto measured = measureSlant(lamp.view(), region);
    ASSERT_TRUE(std::holds_alternative<SlantMeasurement>(measured)) << std::get<Refusal>(measured).reason;
    const SlantMeasurement& m = std::get<SlantMeasurement>(measured);
    EXPECT_GE(m.bands, kLineBands);
    EXPECT_EQ(m.lineColumns.size(), columns.size());
    EXPECT_NEAR(std::atan(m.model.slant) * 180 / kPi, c.degrees, 0.02);
    EXPECT_NEAR(m.model.smile * half * half, c.sag, 0.05);

    const Frame fixed = corrected(lamp, Transform{std::nullopt, m.model});
    EXPECT_LT(worstRelative(testing::rowSums(lamp), testing::rowSums(fixed)), 1e-3);
    EXPECT_GT(testing::lineScatterRms(lamp, region, columns, 10), c.degrees == 0 && c.sag == 0 ? 0.0 : 0.3);
    const double scatter = testing::lineScatterRms(fixed, region, columns, 10);
    EXPECT_LE(scatter, 0.05);
    RecordProperty("line_scatter_px", std::to_string(scatter));
    RecordProperty("slant_error_degrees", std::to_string(std::atan(m.model.slant) * 180 / kPi - c.degrees));
    RecordProperty("sag_error_px", std::to_string(m.model.smile * half * half - c.sag));
    RecordProperty("row_sum_change", std::to_string(worstRelative(testing::rowSums(lamp), testing::rowSums(fixed))));
}

INSTANTIATE_TEST_SUITE_P(SlantsAndSmiles, SlantRecovery,
                         ::testing::Values(LampCase{0, 0}, LampCase{2, 0}, LampCase{-2, 0}, LampCase{0, 3},
                                           LampCase{0, -3}, LampCase{2, 3}, LampCase{-2, -3}, LampCase{2, -3},
                                           LampCase{-2, 3}));

// A tilted, curved star and a slanted, smiling lamp of one instrument: the tilt from the
// star, the slant and smile from the lamp with the tilt taken out (shifting columns
// moves slanted lines), one transform that straightens both.
TEST(Geometry, OneTransformStraightensStarAndLamp) {
    const Region region{1, 1, kWidth, kHeight};
    const double xc = 0.5 * (1 + kWidth), yc = 0.5 * (1 + kHeight);
    const TiltModel trace{xc, 80, slopeOf(-1.2), 2e-5};
    const SlantModel lines{yc, slopeOf(1.5), -1.5e-4};
    std::mt19937 noise(3);
    const Frame star = testing::starFrame(kWidth, kHeight, trace, 2.0, 400, 20, &noise);
    const std::vector<double> columns{80.5, 200.25, 333.3, 470.8};
    const Frame lamp = testing::lampFrame(kWidth, kHeight, columns, lines, 1.3, 300, 15, &noise);

    Transform t;
    t.tilt = std::get<TiltMeasurement>(measureTilt(star.view(), region, true)).model;
    t.slant = std::get<SlantMeasurement>(measureSlant(corrected(lamp, t).view(), region)).model;
    const Frame straightLamp = corrected(lamp, t);
    EXPECT_LE(testing::lineScatterRms(straightLamp, region, columns, 10), 0.05);
    const auto again = measureTilt(corrected(star, t).view(), region, true);
    ASSERT_TRUE(std::holds_alternative<TiltMeasurement>(again));
    EXPECT_NEAR(std::get<TiltMeasurement>(again).degrees(), 0, 0.02);
}

// Refusals: a frame without a band, a lamp with one line, a region outside the image.
TEST(Geometry, RefusesWhatCannotBeMeasured) {
    std::mt19937 noise(5);
    const Region region{1, 1, kWidth, kHeight};
    const Frame flat = testing::lampFrame(kWidth, kHeight, {}, SlantModel{}, 1.3, 0, 50, &noise);
    EXPECT_TRUE(std::holds_alternative<Refusal>(measureTilt(flat.view(), region, false)));
    EXPECT_TRUE(std::holds_alternative<Refusal>(measureSlant(flat.view(), region)));
    const Frame oneLine = testing::lampFrame(kWidth, kHeight, {300.2}, SlantModel{80, 0.02, 0}, 1.3, 300, 15, &noise);
    const auto one = measureSlant(oneLine.view(), region);
    ASSERT_TRUE(std::holds_alternative<Refusal>(one));
    EXPECT_NE(std::get<Refusal>(one).reason.find("there are 1"), std::string::npos);
    EXPECT_TRUE(std::holds_alternative<Refusal>(measureTilt(flat.view(), Region{0, 1, 10, 10}, false)));
    EXPECT_TRUE(std::holds_alternative<Refusal>(measureSlant(flat.view(), Region{1, 1, kWidth, 5})));
}

// Shifts that carry values past the ends keep them in the end pixels: sums stay whole
// however large the shift.
TEST(Geometry, LargeShiftsKeepSumsInTheEndPixels) {
    Frame frame{7, 5, {}};
    for (int i = 0; i < 35; ++i) frame.pixels.push_back(static_cast<float>(1 + i % 6));
    for (const double shift : {-9.3, -2.5, 0.25, 3.75, 12.0}) {
        const Frame tilted = corrected(frame, Transform{TiltModel{4, 0, shift / 3, 0}, std::nullopt});
        const Frame slanted = corrected(frame, Transform{std::nullopt, SlantModel{3, shift / 2, 0.1}});
        EXPECT_LT(worstRelative(testing::columnSums(frame), testing::columnSums(tilted)), 1e-6) << shift;
        EXPECT_LT(worstRelative(testing::rowSums(frame), testing::rowSums(slanted)), 1e-6) << shift;
    }
}

// Each source pixel moved by the definition of the correction: (1 - f) of it to
// (index - k), f of it to (index - k - 1), what would leave the line staying at its end.
std::vector<double> shiftedByDefinition(const std::vector<double>& line, double offset) {
    const auto n = static_cast<std::int64_t>(line.size());
    const double clamped = std::clamp(offset, -static_cast<double>(n + 1), static_cast<double>(n + 1));
    const auto k = static_cast<std::int64_t>(std::floor(clamped));
    const double f = clamped - std::floor(clamped);
    std::vector<double> out(line.size(), 0.0);
    const auto put = [&](std::int64_t at, double v) { out[static_cast<std::size_t>(std::clamp<std::int64_t>(at, 0, n - 1))] += v; };
    for (std::int64_t i = 0; i < n; ++i) {
        put(i - k, (1 - f) * line[static_cast<std::size_t>(i)]);
        put(i - k - 1, f * line[static_cast<std::size_t>(i)]);
    }
    return out;
}

Frame correctedByDefinition(const Frame& frame, const Transform& t) {
    const std::int32_t w = frame.width, h = frame.height;
    std::vector<double> image(frame.pixels.begin(), frame.pixels.end());
    if (t.tilt)
        for (std::int32_t x = 0; x < w; ++x) {
            std::vector<double> column;
            for (std::int32_t y = 0; y < h; ++y) column.push_back(image[static_cast<std::size_t>(y * w + x)]);
            column = shiftedByDefinition(column, t.tilt->offsetAt(x + 1));
            for (std::int32_t y = 0; y < h; ++y) image[static_cast<std::size_t>(y * w + x)] = column[static_cast<std::size_t>(y)];
        }
    if (t.slant)
        for (std::int32_t y = 0; y < h; ++y) {
            const auto row = image.begin() + static_cast<std::ptrdiff_t>(y) * w;
            const std::vector<double> moved = shiftedByDefinition(std::vector<double>(row, row + w), t.slant->offsetAt(y + 1));
            std::copy(moved.begin(), moved.end(), row);
        }
    return Frame{w, h, std::vector<float>(image.begin(), image.end())};
}

// The fast passes (column blocks, bands of rows, runs of one whole shift) give what
// moving every pixel by the definition gives: a frame wider than two column blocks and
// taller than a band, shifts from none to beyond the frame, both signs, with and
// without the other part.
TEST(Geometry, CorrectionEqualsMovingEachPixel) {
    Frame frame{2600, 45, {}};
    std::mt19937 noise(11);
    std::uniform_real_distribution<float> value(0, 100);
    for (std::size_t i = 0; i < 2600u * 45u; ++i) frame.pixels.push_back(value(noise));
    const std::vector<Transform> cases{
        {TiltModel{1300.5, 20, 0.0, 0}, std::nullopt},
        {TiltModel{1300.5, 20, 0.0123, 0}, std::nullopt},
        {TiltModel{1300.5, 20, -0.0371, 4e-6}, std::nullopt},
        {TiltModel{100, 20, 0.05, 0}, std::nullopt},  // shifts far beyond the frame's height
        {TiltModel{1300.5, 20, 0.0123, -2e-6}, SlantModel{23, 0.031, 2e-3}},
        {TiltModel{1300.5, 20, -0.02, 0}, SlantModel{10, -0.5, 0}},
        {std::nullopt, SlantModel{23, -0.04, -1e-3}},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const Frame got = corrected(frame, cases[c]), want = correctedByDefinition(frame, cases[c]);
        double worst = 0;
        for (std::size_t i = 0; i < got.pixels.size(); ++i)
            worst = std::max(worst, std::abs(double(got.pixels[i]) - want.pixels[i]) / (1 + std::abs(double(want.pixels[i]))));
        EXPECT_LT(worst, 1e-4) << "case " << c;
    }
}

}  // namespace
}  // namespace quorvix::geometry
