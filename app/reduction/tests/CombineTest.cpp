// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Combining frames against synthetic truths: cosmic rays under the median and the
// clipped mean, the noise of the clipped mean, the band-wise reading and the refusal
// of a frame of another size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>

#include "Combine.h"

namespace quorvix::reduction {
namespace {

struct Stack {
    std::vector<Frame> frames;
    std::vector<std::unique_ptr<MemorySource>> sources;
    std::vector<FrameSource*> pointers;

    void add(Frame frame) {
        frames.push_back(std::move(frame));
    }
    std::span<FrameSource* const> view() {
        sources.clear();
        pointers.clear();
        for (std::size_t i = 0; i < frames.size(); ++i) {
            sources.push_back(std::make_unique<MemorySource>(frames[i], "frame" + std::to_string(i + 1) + ".fits"));
            pointers.push_back(sources.back().get());
        }
        return pointers;
    }
};

// count frames of a level plus Gaussian noise of sigma, each with `rays` cosmic rays.
Stack noisyFrames(int count, int w, int h, double level, double sigma, int rays, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, sigma);
    std::uniform_int_distribution<int> px(0, w - 1), py(0, h - 1);
    Stack stack;
    for (int k = 0; k < count; ++k) {
        Frame f(w, h);
        for (float& v : f.pixels) v = static_cast<float>(level + noise(random));
        for (int r = 0; r < rays; ++r) f.at(px(random), py(random)) += 20000.0f;
        stack.add(std::move(f));
    }
    return stack;
}

double worstError(const Frame& f, double level) {
    double worst = 0;
    for (float v : f.pixels) worst = std::max(worst, std::abs(v - level));
    return worst;
}

double standardDeviation(const Frame& f) {
    double sum = 0, sum2 = 0;
    for (float v : f.pixels) sum += v;
    const double mean = sum / static_cast<double>(f.pixelCount());
    for (float v : f.pixels) sum2 += (v - mean) * (v - mean);
    return std::sqrt(sum2 / static_cast<double>(f.pixelCount() - 1));
}

TEST(Combine, CosmicRaysLeaveNoPixelBeyondFiveSigma) {
    constexpr double kSigma = 5.0;
    Stack stack = noisyFrames(10, 96, 64, 1000.0, kSigma, 40, 7);
    // The plain mean keeps the rays: the test images do hold them.
    EXPECT_GT(worstError(combineFrames(stack.view(), {CombineMethod::Mean}), 1000.0), 1000.0);
    for (CombineMethod method : {CombineMethod::Median, CombineMethod::SigmaClip}) {
        CombineReport report;
        const Frame result = combineFrames(stack.view(), {method}, &report);
        const double worst = worstError(result, 1000.0);
        RecordProperty(std::string("worst_sigmas_") + combineMethodName(method), std::to_string(worst / kSigma));
        EXPECT_LT(worst, 5 * kSigma) << combineMethodName(method);
        if (method == CombineMethod::SigmaClip) {
            EXPECT_GE(report.rejectedValues, 400u);
        }
    }
}

TEST(Combine, ClippedMeanKeepsTheNoiseOfTheMean) {
    constexpr double kSigma = 10.0;
    Stack stack = noisyFrames(20, 128, 128, 500.0, kSigma, 0, 3);
    CombineReport report;
    const Frame result = combineFrames(stack.view(), {CombineMethod::SigmaClip}, &report);
    const double expected = kSigma / std::sqrt(20.0);
    const double measured = standardDeviation(result);
    RecordProperty("clipped_noise_over_expected", std::to_string(measured / expected));
    EXPECT_NEAR(measured / expected, 1.0, 0.10);
    EXPECT_LE(report.iterationsUsed, kMaxClipIterations);
}

TEST(Combine, BandsOfAnySizeGiveTheSameResult) {
    Stack stack = noisyFrames(7, 33, 29, 10.0, 3.0, 5, 5);
    const Frame whole = combineFrames(stack.view(), {CombineMethod::SigmaClip, kDefaultKappa, 5, 1, 1u << 20});
    for (std::size_t values : {std::size_t{1}, std::size_t{7 * 33 * 4}, std::size_t{0}}) {
        for (unsigned jobs : {1u, 3u}) {
            CombineReport report;
            const Frame banded = combineFrames(stack.view(), {CombineMethod::SigmaClip, kDefaultKappa, 5, jobs, values}, &report);
            EXPECT_EQ(banded.pixels, whole.pixels) << values << " values, " << jobs << " jobs";
        }
    }
}

TEST(Combine, PixelRules) {
    CombineScratch scratch;
    PixelOutcome outcome;
    struct Case {
        std::vector<float> values;
        CombineSettings settings;
        float expected;
    };
    const std::vector<Case> cases = {
        {{1, 2, 3, 4}, {CombineMethod::Median}, 2.5f},
        {{5, 1, 3}, {CombineMethod::Median}, 3.0f},
        {{1, 2, 3, 4}, {CombineMethod::Mean}, 2.5f},
        // 100 is far beyond kappa x 1.4826 x MAD of the rest.
        {{10, 11, 9, 10, 100}, {CombineMethod::SigmaClip}, 10.0f},
        // kappa 0 rejects every value off the median: the median is taken.
        {{1, 2, 4, 8}, {CombineMethod::SigmaClip, 0.0}, 3.0f},
    };
    for (const Case& c : cases) {
        std::vector<float> values = c.values;
        EXPECT_FLOAT_EQ(combineValues(values, c.settings, scratch, outcome), c.expected);
    }
    EXPECT_TRUE(outcome.allRejected);
}

// The median of few values (counted ranks) and of many (partitioning) against a sort,
// with ties, odd and even counts.
TEST(Combine, MedianMatchesASortedMiddle) {
    std::mt19937 random(7);
    for (const std::size_t n : {1u, 2u, 5u, 20u, 21u, 48u, 49u, 200u}) {
        for (int round = 0; round < 20; ++round) {
            std::vector<float> values(n);
            for (float& v : values) v = static_cast<float>(random() % 7);  // many ties
            std::vector<float> sorted = values;
            std::sort(sorted.begin(), sorted.end());
            const float expected = n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0f;
            EXPECT_EQ(medianInPlace(values), expected) << n << " values";
        }
    }
}

// Whole frames are combined many pixels at a time (ordered by comparator networks up to
// a few hundred frames, the clipping's first round shared by all pixels); every pixel
// must come out exactly as combineValues gives it alone, with the same report. The
// values are integers with many ties, cosmic rays, flat pixels (a MAD of 0), and a few
// pixels holding NaN or infinity, which take the per-pixel path.
TEST(Combine, WholeFramesMatchThePixelByPixelRules) {
    constexpr int kWidth = 45, kHeight = 3;  // not a whole number of blocks
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (const std::size_t n : {2u, 3u, 4u, 5u, 8u, 20u, 21u, 33u, 64u, 260u}) {
        std::mt19937 random(static_cast<unsigned>(n));
        std::normal_distribution<double> noise(0.0, 4.0);
        Stack stack;
        for (std::size_t k = 0; k < n; ++k) {
            Frame f(kWidth, kHeight);
            for (float& v : f.pixels) v = static_cast<float>(std::round(100.0 + noise(random)));
            f.at(static_cast<int>(k % kWidth), 1) += 5000.0f;  // a ray
            f.at(7, 0) = 50.0f;                                // flat
            f.at(9, 2) = static_cast<float>(k % 2) * 10.0f;    // two values only
            stack.add(std::move(f));
        }
        stack.frames[0].at(3, 0) = nan;
        stack.frames[n - 1].at(40, 2) = inf;
        stack.frames[n / 2].at(41, 2) = -inf;
        for (const CombineSettings settings :
             {CombineSettings{CombineMethod::Mean}, CombineSettings{CombineMethod::Median},
              CombineSettings{CombineMethod::SigmaClip}, CombineSettings{CombineMethod::SigmaClip, 1.5},
              CombineSettings{CombineMethod::SigmaClip, 0.0}, CombineSettings{CombineMethod::SigmaClip, 3.0, 1, 2, 999}}) {
            CombineReport report;
            const Frame result = combineFrames(stack.view(), settings, &report);
            CombineReport expected;
            CombineScratch scratch;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    std::vector<float> values;
                    for (const Frame& f : stack.frames) values.push_back(f.at(x, y));
                    PixelOutcome outcome;
                    const float alone = combineValues(values, settings, scratch, outcome);
                    const float together = result.at(x, y);
                    EXPECT_TRUE(together == alone || (std::isnan(together) && std::isnan(alone)))
                        << n << " frames, " << combineMethodName(settings.method) << " kappa " << settings.kappa
                        << ", pixel " << x << "," << y << ": " << together << " alone " << alone;
                    expected.iterationsUsed = std::max(expected.iterationsUsed, outcome.iterations);
                    expected.rejectedValues += static_cast<std::uint64_t>(outcome.rejected);
                    expected.allRejectedPixels += outcome.allRejected ? 1 : 0;
                }
            EXPECT_EQ(report.iterationsUsed, expected.iterationsUsed) << n;
            EXPECT_EQ(report.rejectedValues, expected.rejectedValues) << n;
            EXPECT_EQ(report.allRejectedPixels, expected.allRejectedPixels) << n;
        }
    }
}

TEST(Combine, RefusesAFrameOfAnotherSizeNamingIt) {
    Stack stack = noisyFrames(3, 10, 8, 0, 1, 0, 1);
    stack.frames[2] = Frame(10, 9);
    try {
        combineFrames(stack.view(), {});
        FAIL() << "combined frames of two sizes";
    } catch (const ReductionError& e) {
        EXPECT_STREQ(e.what(), "frame frame3.fits is 10 x 9, the frames are 10 x 8");
    }
}

}  // namespace
}  // namespace quorvix::reduction
