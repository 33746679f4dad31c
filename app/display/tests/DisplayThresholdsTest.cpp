// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Intensity histogram and the per-cent <-> absolute threshold conversions.
#include <gtest/gtest.h>

#include <climits>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

#include "DisplayThresholds.h"
#include "IntensityHistogram.h"
#include "NumberFormat.h"
#include "TestImages.h"

namespace quorvix {
namespace {

std::array<std::int32_t, 4096> histogramOf(const std::vector<std::int32_t>& values, std::int32_t min,
                                           std::int32_t max) {
    std::array<std::int32_t, 4096> counts{};
    fillHistogram(values, min, max, counts);
    return counts;
}

TEST(BuildHistogram, IntegerBinsRoundHalvesToEvenWithExactProducts) {
    struct Case {
        std::int32_t min, max, value;
        int bin;
    };
    const Case cases[] = {
        // range 8190: values 1, 3, 5 fall on 0.5, 1.5, 2.5
        {0, 8190, 0, 0}, {0, 8190, 1, 0}, {0, 8190, 3, 2}, {0, 8190, 5, 2}, {0, 8190, 8190, 4095},
        // (v - min) * 4095 far beyond 32 bits: 1e9 * 4095 / 2e9 = 2047.5
        {0, 2000000000, 1000000000, 2048}, {0, 2000000000, 1999999999, 4095},
        // a range that does not fit 32 bits
        {-2000000000, 2000000000, 0, 2048}, {-2000000000, 2000000000, -2000000000, 0},
        // minimum equal to maximum: range 255, every pixel in bin 0
        {9, 9, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.min << " ... " << c.max << " value " << c.value);
        // One pixel is binned directly; a large image of moderate range goes through a
        // table of every value's bin. Both must agree.
        for (const std::int32_t copies : {1, 70000}) {
            const auto counts = histogramOf(std::vector<std::int32_t>(static_cast<std::size_t>(copies), c.value), c.min, c.max);
            EXPECT_EQ(counts[static_cast<std::size_t>(c.bin)], copies);
        }
    }
}

TEST(BuildHistogram, LargeImagesBinEveryValueAsTheFormulaDoes) {
    // Large images are binned through a table; it must agree with the formula at every
    // bin boundary, ties included. Range 8,190,000: d * 4095 / range = d / 2000, so
    // every odd multiple of 1000 is a tie.
    struct Case {
        std::int32_t min, max;
    };
    for (const Case c : {Case{-5, 8189995}, Case{0, 4000}, Case{-2000000000, 2000000000}}) {
        SCOPED_TRACE(::testing::Message() << c.min << " ... " << c.max);
        const std::int64_t range = std::int64_t{c.max} - c.min;
        std::vector<std::int32_t> values;
        for (std::int64_t k = 0; k <= 8190; ++k)
            for (const std::int64_t delta : {-1, 0, 1}) {
                const std::int64_t d = k * range / 8190 + delta;
                if (d >= 0 && d <= range) values.push_back(static_cast<std::int32_t>(c.min + d));
            }
        values.resize(std::max<std::size_t>(values.size(), 70000), c.max);
        std::array<std::int32_t, 4096> expected{};
        for (const std::int32_t v : values)
            ++expected[static_cast<std::size_t>(histogramBin(v, c.min, static_cast<double>(range), 4095.0))];
        EXPECT_EQ(histogramOf(values, c.min, c.max), expected);
    }
}

TEST(BuildHistogram, EveryVectorWidthBinsEdgeValuesAsTheFormulaDoes) {
    // Every lane position of each width this processor has, with a scalar tail: the
    // int32 extremes, values around ties and the data extremes, for ranges with and
    // without exact products.
    using histogram_lanes::Lanes;
    const std::vector<std::int32_t> edges = {INT32_MIN, INT32_MIN + 1, -2000000000, -1000000001, -1000000000,
                                             -1, 0, 1, 999, 1000, 1001, 3000, 4094, 4095, 4096, 8189995,
                                             1000000000, 1999999999, 2000000000, INT32_MAX - 1, INT32_MAX};
    struct Range {
        std::int32_t min, max;
        double lastBin;
    };
    for (const Range r : {Range{-5, 8189995, 4095.0}, Range{-2000000000, 2000000000, 4095.0},
                          Range{INT32_MIN, INT32_MAX, 255.0}, Range{0, 4000, 255.0}}) {
        const double range = static_cast<double>(histogramRange(r.min, r.max));
        for (const Lanes lanes : {Lanes::Plain, Lanes::Sse2, Lanes::Avx2, Lanes::Avx512}) {
            if (!histogram_lanes::available(lanes)) continue;
            for (std::size_t shift = 0; shift < 8; ++shift) {
                std::vector<std::int32_t> px(shift, 0);
                px.insert(px.end(), edges.begin(), edges.end());
                std::vector<std::int32_t> bins(px.size(), -1);
                histogram_lanes::intBins(lanes, px.data(), px.size(), r.min, range, r.lastBin, bins.data());
                for (std::size_t i = 0; i < px.size(); ++i)
                    ASSERT_EQ(bins[i], histogramBin(px[i], r.min, range, r.lastBin))
                        << "lanes " << static_cast<int>(lanes) << ", value " << px[i] << ", range " << r.min << " ... "
                        << r.max;
            }
        }
    }
}

TEST(BuildHistogram, FloatBinsAreComputedInSinglePrecision) {
    RecordingErrorSink sink;
    auto session = testing::makeSession(sink);
    // range s: single precision gives exactly 4092.5 (-> 4092) where double gives 4092.50026,
    // and 1935.5 (-> 1936) where double gives 1935.49991
    const float s1 = 0x1.3b4198p+1f, v1 = 0x1.3b1054p+1f;
    testing::loadFloatImage(*session, 3, 1, [&](int x, int) { return x == 1 ? 0.0f : x == 2 ? v1 : s1; });
    IntensityHistogram counts = buildHistogram(session->image);
    EXPECT_EQ(counts[4092], 1);
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[4095], 1);

    const float s2 = 0x1.5d88fp+0f, v2 = 0x1.4a6a4p-1f;
    testing::loadFloatImage(*session, 3, 1, [&](int x, int) { return x == 1 ? 0.0f : x == 2 ? v2 : s2; });
    counts = buildHistogram(session->image);
    EXPECT_EQ(counts[1936], 1);
}

TEST(BuildHistogram, ValuesOutsideTheHeaderExtremesLandInTheEndBins) {
    // The header's extremes are trusted, not recomputed: pixels beyond them must still
    // be counted inside the histogram.
    const std::vector<std::int32_t> outside{-50, 5, 20, 1000, std::numeric_limits<std::int32_t>::max(),
                                            std::numeric_limits<std::int32_t>::min()};
    for (const std::size_t repeats : {std::size_t{1}, std::size_t{100}}) {
        std::vector<std::int32_t> values;
        for (std::size_t r = 0; r < repeats; ++r) values.insert(values.end(), outside.begin(), outside.end());
        const auto ints = histogramOf(values, 10, 20);
        EXPECT_EQ(ints[0], static_cast<std::int32_t>(3 * repeats));
        EXPECT_EQ(ints[4095], static_cast<std::int32_t>(3 * repeats));
        EXPECT_EQ(std::accumulate(ints.begin(), ints.end(), 0), static_cast<std::int32_t>(values.size()));
    }

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::array<std::int32_t, 4096> floats{};
    const std::vector<float> values{nan, inf, -inf, 0.5f, 3e38f};
    fillHistogram(values, 0.0f, 1.0f, floats);
    EXPECT_EQ(floats[0], 2);
    EXPECT_EQ(floats[2048], 1);  // 0.5 * 4095 = 2047.5
    EXPECT_EQ(floats[4095], 2);
}

TEST(PerCentTargetCount, RoundsTwiceHalvesToEven) {
    struct Case {
        std::int64_t total;
        float perCent;
        double target;
    };
    const Case cases[] = {
        {1024 * 1016, 0.02f, 208},  // nearest(nearest(20807.68) / 100) = nearest(208.08)
        {1024 * 1016, 0.0f, 0},
        {100, 0.5f, 0},   // 50 / 100 = 0.5 -> 0
        {300, 0.5f, 2},   // 150 / 100 = 1.5 -> 2
        {500, 0.5f, 2},   // 250 / 100 = 2.5 -> 2
        {6144 * 4096, 99.99f, 25163308},  // the single-precision product is 2516330752,
    };
    for (const Case& c : cases)
        EXPECT_EQ(perCentTargetCount(c.total, c.perCent), c.target) << c.total << " x " << c.perCent;
}

TEST(PerCentBins, TrapezoidalWalksStopAtTheTargetsAndFallBackWhenTheyMeet) {
    struct Case {
        std::size_t bins;
        std::int64_t total;
        float lower, upper;
        int lowerBin, upperBin;
    };
    // 10 pixels in every bin: the running count after i bins is 5 + 10 i from either end.
    const Case cases[] = {
        {4096, 40960, 0.0f, 0.0f, 0, 4095},
        {4096, 40960, 0.1f, 0.1f, 4, 4091},       // targets 41: 45 after 4 bins
        {4096, 40960, 0.1f, 0.0f, 4, 4095},
        {4096, 40960, 50.0f, 40.0f, 2048, 2457},  // targets 20480 and 16384
        {4096, 40960, 60.0f, 60.0f, 0, 4095},     // the walks cross
        {5, 50, 30.0f, 30.0f, 1, 3},              // targets 15: 15 after one bin
        {5, 50, 40.0f, 40.0f, 0, 4},              // both walks stop on bin 2: they meet
        {5, 50, 0.0f, 100.0f, 0, 4},              // the upper walk runs down to bin 0
    };
    for (const Case& c : cases) {
        const std::vector<std::int32_t> counts(c.bins, 10);
        const ThresholdBins bins = perCentBins(counts, c.total, c.lower, c.upper);
        EXPECT_EQ(bins.lower, c.lowerBin) << c.bins << " bins, " << c.lower << " / " << c.upper;
        EXPECT_EQ(bins.upper, c.upperBin) << c.bins << " bins, " << c.lower << " / " << c.upper;
    }
}

// 1024 x 1016 pixels holding 0 ... 4095 in turn: 254 pixels in every bin.
void loadRamp(Session& s) {
    testing::loadIntImage(s, 1024, 1016, [](int x, int y) { return ((y - 1) * 1024 + (x - 1)) % 4096; }, 16);
}

TEST(PerCentToAbsolute, SetsTextsFromTheWalksAndEffectiveValuesFromTheOnFlags) {
    RecordingErrorSink sink;
    auto session = testing::makeSession(sink);
    loadRamp(*session);
    DisplayThresholds& t = session->display.thresholds;
    t.lowerOn = t.upperOn = true;
    t.lowerPerCent = 7.0f;
    perCentToAbsolute(*session, 0.02f, 0.02f);  // targets of 208 pixels: one bin in from each end
    EXPECT_EQ(t.lowerText, "1");
    EXPECT_EQ(t.upperText, "4094");
    EXPECT_EQ(t.lowerInt, 1);
    EXPECT_EQ(t.upperInt, 4094);
    EXPECT_EQ(t.lowerPerCent, 7.0f);  // the record's per-cent values are not touched

    t.lowerOn = false;
    perCentToAbsolute(*session, 0.02f, 0.02f);
    EXPECT_EQ(t.lowerText, "1");
    EXPECT_EQ(t.lowerInt, 0);  // off: the data minimum
    EXPECT_EQ(t.upperInt, 4094);

    t.lowerOn = true;
    perCentToAbsolute(*session, 60.0f, 60.0f);  // walks that meet: the whole range
    EXPECT_EQ(t.lowerText, "0");
    EXPECT_EQ(t.upperText, "4095");
    EXPECT_EQ(t.lowerInt, 0);
    EXPECT_EQ(t.upperInt, 4095);
}

TEST(PerCentToAbsolute, LargeIntegerRangesKeepExactThresholds) {
    RecordingErrorSink sink;
    auto session = testing::makeSession(sink);
    testing::loadIntImage(*session, 4096, 1, [](int x, int) { return x == 4096 ? 2000000000 : (x - 1) * 488400; }, 32);
    DisplayThresholds& t = session->display.thresholds;
    t.lowerOn = t.upperOn = true;
    perCentToAbsolute(*session, 0.05f, 0.0f);  // target 2: reached after bin 2 (counts 0, 1, 2)
    // nearest(2e9 * 2 / 4095) = nearest(976800.9768...) = 976801
    EXPECT_EQ(t.lowerInt, 976801);
    EXPECT_EQ(t.lowerText, "976801");
    EXPECT_EQ(t.upperInt, 2000000000);
    EXPECT_EQ(t.upperText, "2000000000");
}

TEST(PerCentToAbsolute, FloatThresholdsAreSinglePrecisionWithShortestTexts) {
    RecordingErrorSink sink;
    auto session = testing::makeSession(sink);
    testing::loadFloatImage(*session, 1024, 1016,
                            [](int x, int y) { return static_cast<float>(((y - 1) * 1024 + (x - 1)) % 4096) / 4095.0f; });
    DisplayThresholds& t = session->display.thresholds;
    t.lowerOn = t.upperOn = true;
    perCentToAbsolute(*session, 0.02f, 0.02f);
    EXPECT_EQ(t.lowerFloat, 1.0f / 4095.0f);
    EXPECT_EQ(t.upperFloat, 4094.0f / 4095.0f);
    EXPECT_EQ(static_cast<float>(parseNumber(t.lowerText).value_or(-1)), t.lowerFloat) << t.lowerText;
    EXPECT_EQ(static_cast<float>(parseNumber(t.upperText).value_or(-1)), t.upperFloat) << t.upperText;
    EXPECT_EQ(t.lowerText, shortestFloatText(1.0f / 4095.0f));
}

TEST(AbsoluteToPerCent, TextsConvertBackToAboutTheSameThresholds) {
    RecordingErrorSink sink;
    auto session = testing::makeSession(sink);
    for (bool isFloat : {false, true}) {
        SCOPED_TRACE(isFloat ? "float image" : "integer image");
        if (isFloat)
            testing::loadFloatImage(*session, 1024, 1016, [](int x, int y) {
                return static_cast<float>(((y - 1) * 1024 + (x - 1)) % 4096) * 0.5f;
            });
        else
            loadRamp(*session);
        DisplayThresholds& t = session->display.thresholds;
        t.lowerOn = t.upperOn = true;
        t.lowerInt = 1000;
        t.upperInt = 3000;
        t.lowerFloat = 500.0f;
        t.upperFloat = 1500.0f;
        t.lowerPerCent = t.upperPerCent = 1.0f;
        absoluteToPerCent(*session);
        EXPECT_EQ(t.lowerPerCent, 1.0f);  // the float per-cent fields stay
        const auto lower = parseNumber(t.lowerPerCentText);
        const auto upper = parseNumber(t.upperPerCentText);
        ASSERT_TRUE(lower && upper) << t.lowerPerCentText << " " << t.upperPerCentText;
        EXPECT_NEAR(*lower, 24.43, 0.005);  // 1000.5 of 4096 bins below
        EXPECT_NEAR(*upper, 26.75, 0.02);   // 1095.5 (float: 1096) of 4096 bins above

        perCentToAbsolute(*session, static_cast<float>(*lower), static_cast<float>(*upper));
        if (isFloat) {
            EXPECT_NEAR(t.lowerFloat, 500.0f, 0.51f);  // one bin is 0.5 wide
            EXPECT_NEAR(t.upperFloat, 1500.0f, 0.51f);
        } else {
            EXPECT_NEAR(t.lowerInt, 1000, 1);
            EXPECT_NEAR(t.upperInt, 3000, 1);
        }
    }
}

TEST(AbsoluteToPerCent, ThresholdsAtTheExtremesGiveTheEndBinShares) {
    RecordingErrorSink sink;
    auto session = testing::makeSession(sink);
    loadRamp(*session);
    DisplayThresholds& t = session->display.thresholds;
    t.lowerInt = 0;      // half of bin 0: 127 of 1040384 pixels
    t.upperInt = 4095;   // half of bin 4095
    absoluteToPerCent(*session);
    EXPECT_EQ(t.lowerPerCentText, "0.01");
    EXPECT_EQ(t.upperPerCentText, "0.01");

    t.lowerInt = -5;     // outside the data: limited to bin 0 and bin 4095
    t.upperInt = 99999;
    absoluteToPerCent(*session);
    EXPECT_EQ(t.lowerPerCentText, "0.01");
    EXPECT_EQ(t.upperPerCentText, "0.01");
}

}  // namespace
}  // namespace quorvix
