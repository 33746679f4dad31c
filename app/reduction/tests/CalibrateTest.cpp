// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Masters and calibration against synthetic truths: the flat's pixel response under a
// lamp-shaped illumination, and the dark scaled by exposure.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "Calibrate.h"

namespace quorvix::reduction {
namespace {

constexpr int kW = 300, kH = 60;
// Both limits are inclusive, which gives 36 lit rows and 24 dark ones.
constexpr int kLitFirst = 12, kLitLast = 47;  // the rows the lamp reaches

// A halogen-like continuum along X: a broad hump on a slope, 0.25 to 1 of its peak.
double lamp(int x) {
    // At x = 180 the hump is at its full height and the value is 20000 * (0.25 + 0.75 + 0.06) =
    // 21200.
    const double t = (x - 180.0) / 110.0;
    return 20000.0 * (0.25 + 0.75 * std::exp(-t * t) + 0.1 * x / kW);
}

TEST(Calibrate, FlatFieldedUniformFrameIsFlat) {
    // The fixed seed repeats the same draws on every run with a given standard library, so the
    // tolerances below do not meet new noise each time.
    std::mt19937 random(17);
    std::normal_distribution<double> unit(0.0, 1.0);
    Frame response(kW, kH);
    for (float& v : response.pixels) v = static_cast<float>(1.0 + 0.02 * unit(random));

    // Five flats of the lamp on the sensor, with 0.3 % noise each; the rows beyond the
    // lamp hold only a little noise.
    std::vector<Frame> flats;
    for (int k = 0; k < 5; ++k) {
        Frame f(kW, kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const bool lit = y >= kLitFirst && y <= kLitLast;
                const double signal = lit ? lamp(x) * response.at(x, y) : 0.0;
                // The first noise term scales with the signal and vanishes in the unlit rows,
                // where only the additive one of 5 counts remains.
                f.at(x, y) = static_cast<float>(signal * (1.0 + 0.003 * unit(random)) + 5.0 * unit(random));
            }
        flats.push_back(std::move(f));
    }
    // The combiner is given raw pointers, so this vector has to own the sources until it is done.
    // Holding them by unique_ptr keeps their addresses fixed while the vector grows.
    std::vector<std::unique_ptr<MemorySource>> sources;
    std::vector<FrameSource*> pointers;
    for (const Frame& f : flats) {
        sources.push_back(std::make_unique<MemorySource>(f, "flat"));
        pointers.push_back(sources.back().get());
    }
    Frame flat = combineFrames(pointers, {CombineMethod::Median});
    const FlatNormalisation n = normaliseFlat(flat, kDefaultFlatSmoothing);
    // 24 unlit rows of 300 pixels make 7200.
    EXPECT_EQ(n.unilluminatedPixels, static_cast<std::uint64_t>(kW) * (kH - (kLitLast - kLitFirst + 1)));
    EXPECT_EQ(n.illuminatedRows, kLitLast - kLitFirst + 1);

    double flatSum = 0;
    for (int y = kLitFirst; y <= kLitLast; ++y)
        for (int x = 0; x < kW; ++x) flatSum += flat.at(x, y);
    // The mean is taken over the 10800 lit pixels only; the unlit ones, set to 1, would pull it
    // towards 1 and hide an error.
    const double litPixels = static_cast<double>(kW) * (kLitLast - kLitFirst + 1);
    EXPECT_NEAR(flatSum / litPixels, 1.0, 0.001);
    for (int x = 0; x < kW; ++x) EXPECT_EQ(flat.at(x, 0), 1.0f);

    // A uniform light through the same pixel response, flat-fielded.
    Frame science(kW, kH);
    // No noise is added here, so any scatter left after calibration comes from the flat itself.
    for (std::size_t i = 0; i < science.pixelCount(); ++i) science.pixels[i] = 5000.0f * response.pixels[i];
    Masters masters;
    masters.flat = &flat;
    calibrateRows(science.pixels.data(), 0, kH, kW, masters, 1.0);
    double sum = 0, sum2 = 0;
    for (int y = kLitFirst; y <= kLitLast; ++y)
        for (int x = 0; x < kW; ++x) sum += science.at(x, y);
    const double mean = sum / litPixels;
    // The scatter needs the finished mean, hence a second pass over the same lit rows.
    for (int y = kLitFirst; y <= kLitLast; ++y)
        for (int x = 0; x < kW; ++x) sum2 += (science.at(x, y) - mean) * (science.at(x, y) - mean);
    const double rms = std::sqrt(sum2 / litPixels) / mean;
    RecordProperty("flat_fielded_rms_percent", std::to_string(100 * rms));
    // The response alone scatters by 2 %, so the 0.5 % limit fails if the flat is not applied. The
    // median of five flats with 0.3 % noise each leaves roughly 0.16 %.
    EXPECT_LT(rms, 0.005);
}

TEST(Calibrate, RunningMedianKeepsASlopeAtTheEnds) {
    std::vector<double> slope(40);
    for (std::size_t i = 0; i < slope.size(); ++i) slope[i] = 3.0 * static_cast<double>(i);
    const std::vector<double> smoothed = runningMedian(slope, 31);
    // A window merely cut off at the border would fail here: at i = 0 it would hold the values 0
    // to 45, whose median is 22.5 instead of 0.
    for (std::size_t i = 0; i < slope.size(); ++i) EXPECT_DOUBLE_EQ(smoothed[i], 3.0 * static_cast<double>(i)) << i;
    // A narrow spike on a level leaves.
    std::vector<double> level(40, 7.0);
    // Two raised samples are at most two of the five in a window, so the median stays 7; a spike
    // three wide would survive.
    level[20] = level[21] = 1000.0;
    for (double v : runningMedian(level, 5)) EXPECT_EQ(v, 7.0);
}

TEST(Calibrate, DarkScaleRules) {
    using K = DarkScaleChoice::Kind;
    struct Case {
        DarkScaleChoice choice;
        std::optional<double> frame, dark;
        double factor;
        const char* note;
    };
    // The automatic choice needs both exposures and falls back to 1 when either is unknown, while
    // None and Factor disregard them even when known. Notes are compared in full, so a change of
    // their wording has to be made here too.
    const std::vector<Case> cases = {
        {{K::Automatic}, 120.0, 60.0, 2.0, "dark scaled by 2 = exposure 120 s / dark exposure 60 s"},
        {{K::Automatic}, std::nullopt, 60.0, 1.0, "dark not scaled: the frame's exposure is unknown"},
        {{K::Automatic}, 30.0, std::nullopt, 1.0, "dark not scaled: the dark's exposure is unknown"},
        {{K::None}, 120.0, 60.0, 1.0, "dark not scaled"},
        {{K::Factor, 0.5}, 120.0, 60.0, 0.5, "dark scaled by 0.5 (given)"},
    };
    for (const Case& c : cases) {
        const DarkScale scale = chooseDarkScale(c.choice, c.frame, c.dark);
        EXPECT_DOUBLE_EQ(scale.factor, c.factor);
        EXPECT_EQ(scale.note, c.note);
    }
}

TEST(Calibrate, DarkScaledToTheFrameExposureRemovesTheDarkCurrent) {
    // Bias 300, dark current 2 per second with a hot column, 50 s dark and 150 s frame.
    Frame bias(8, 4, 300.0f), dark(8, 4), raw(8, 4);
    dark.exposure = 50.0;
    raw.exposure = 150.0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            // In the hot column the dark holds 40 * 50 = 2000 and the raw frame 300 + 6000 + 1000
            // + 3 = 7303. Taking off the bias and three times the dark leaves 1003.
            const double rate = x == 3 ? 40.0 : 2.0;
            dark.at(x, y) = static_cast<float>(rate * 50.0);  // the master dark: bias removed
            raw.at(x, y) = static_cast<float>(300.0 + rate * 150.0 + 1000.0 + x);
        }
    Masters masters;
    masters.bias = &bias;
    masters.dark = &dark;
    // A default-constructed choice has to scale by exposure, 150 / 50 = 3; with a factor of 1 the
    // hot column would keep 4000 counts too many.
    const DarkScale scale = chooseDarkScale({}, raw.exposure, dark.exposure);
    calibrateRows(raw.pixels.data(), 0, 4, 8, masters, scale.factor);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_NEAR(raw.at(x, y), 1000.0 + x, 1e-3);

    masters.darkName = "dark.fits";
    // The masters are 8 x 4, so a frame of 8 x 5 must be refused although the widths agree.
    EXPECT_THROW(requireMasterSizes(masters, 8, 5), ReductionError);
}

}  // namespace
}  // namespace quorvix::reduction
