// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Axis planning: the step table, the horizontal plans, the wavelength ticks and their
// fallback message, the value axes and their number patterns.
#include <gtest/gtest.h>

#include <cmath>

#include "AxisPlan.h"
#include "AxisSteps.h"
#include "PlotsMessages.h"
#include "PlotTestSupport.h"
#include "TestImages.h"

namespace quorvix {
namespace {

// Compares axis plans with results worked out by hand, from the step table up to complete plans.
// The horizontal tests aim at about a fifth of the range per step and the value axis tests at
// about a quarter, both lowered to a step of the table. SessionFixture supplies a 40 x 30 image
// and an optional linear calibration for the spectrum tests; the value axis and histogram tests
// need no session and fill their limits or counts directly.
TEST(NiceStep, LargestTableStepNotAboveTheTarget) {
    // Targets below the smallest step, 2, give 2, negative ones included. A target equal to a step
    // gives that step: 100 stays 100, while 99 drops to 50.
    const std::pair<std::int64_t, std::int32_t> cases[] = {
        {3, 2},   {51, 50},   {99, 50},     {100, 100},         {1, 2},        {-40, 2},
        {2, 2},   {4, 2},     {5, 5},       {60000000, 50000000}, {49999999, 20000000},
        {12, 10}, {8, 5},     {62250, 50000}};
    for (const auto& [target, step] : cases) EXPECT_EQ(niceStep(target), step) << "target " << target;
}

TEST(AxisPlan, PixelAxisWidensShortRegionsToTwentyUnits) {
    struct Case {
        std::int32_t first, last;
        std::int32_t hStep, a1, hRange;
    };
    // The widening to 20 goes with a small t, not simply with a range below 20: 1 ... 15 has t = 3
    // and keeps its range of 14, while 1 ... 13 has t = 2 and becomes 1 ... 21. The step still
    // comes from the range before widening, so 5 ... 15 keeps step 2.
    const Case cases[] = {
        {1, 15, 2, 15, 14},        // 15 columns: t = nearest(2.8) = 3
        {1, 13, 2, 21, 20},        // 13 columns: t = nearest(2.4) = 2, axis 20 long
        {5, 30, 5, 30, 25},        // x1 - x0 = 25: t = 5
        {5, 15, 2, 25, 20},        // x1 - x0 = 10: t = 2
        {7, 7, 2, 27, 20},         // a single column
        {1, 1000, 200, 1000, 999}, // t = nearest(199.8) = 200
        {1, 6144, 1000, 6144, 6143},
    };
    for (const Case& c : cases) {
        // A fresh plan for each case, so that no field left by the case before can satisfy a
        // check.
        AxisPlan plan;
        planPixelAxis(plan, c.first, c.last);
        EXPECT_EQ(plan.a0, c.first);
        EXPECT_EQ(plan.hStep, c.hStep) << c.first << "..." << c.last;
        EXPECT_EQ(plan.a1, c.a1) << c.first << "..." << c.last;
        EXPECT_EQ(plan.hRange, c.hRange) << c.first << "..." << c.last;
    }
}

// The sink is declared before the session, so it exists when makeSession takes it and is destroyed
// after the session.
struct SessionFixture {
    RecordingErrorSink sink;
    std::unique_ptr<Session> s = testing::makeSession(sink);
    SessionFixture() { testing::loadIntImage(*s, 40, 30, [](int x, int y) { return x + y; }); }

    void calibrate(float first, float step) {
        s->calibration.available = true;
        s->roi.xUnitsWavelength = true;
        // Column x sits at index x - 1 of the table. With first 400 and step 10, column 31 gets
        // 400 + 10 * 30 = 700. Only the image's 40 columns are filled.
        for (int x = 1; x <= 40; ++x) s->calibration.wavelength[static_cast<std::size_t>(x - 1)] = first + step * (x - 1);
    }
};

TEST(AxisPlan, WavelengthTicksAreTheMultiplesOfTheStepInsideTheRange) {
    SessionFixture f;
    f.calibrate(400.0f, 10.0f);  // 400 nm at column 1, 700 nm at column 31
    testing::setRoi1(*f.s, 1, 1, 31, 30);
    const AxisPlan plan = planSpectrumAxes(*f.s);
    EXPECT_TRUE(plan.wavelengthMode);
    // The range is 300 nm; a fifth of it, 60, is lowered to the table step 50.
    EXPECT_EQ(plan.wlStep, 50);
    EXPECT_EQ(plan.wlFirst, 450);  // 400 itself is not ticked
    EXPECT_EQ(plan.wlLast, 700);
    // Columns 1 ... 31 span 30, and a fifth of that, 6, is lowered to 5.
    EXPECT_EQ(plan.hStep, 5);      // the pixel plan is made as well
    EXPECT_EQ(plan.hRange, 30);
    EXPECT_TRUE(f.sink.messages.empty());
}

TEST(AxisPlan, NarrowOrDecreasingCalibrationFallsBackToPixelsWithAMessageEachTime) {
    struct Case {
        const char* name;
        float first, step;
        bool wavelengthUnits;
        std::size_t messages;
    };
    // RoI 1 covers columns 1 ... 11 here. With step 1 that is 10 nm and a fifth of it is 2; with
    // step -10 the wavelength falls from 700 to 600. The message count is 2 because each case
    // plans twice through the session.
    const Case cases[] = {
        {"range 10 nm over RoI 1: t = 2", 400.0f, 1.0f, true, 2},
        {"decreasing", 700.0f, -10.0f, true, 2},
        {"pixel units never complain", 400.0f, 1.0f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionFixture f;
        f.calibrate(c.first, c.step);
        f.s->roi.xUnitsWavelength = c.wavelengthUnits;
        testing::setRoi1(*f.s, 1, 1, 11, 30);
        // Planned twice on purpose: the message has to come with every plan, not only with the
        // first.
        EXPECT_FALSE(planSpectrumAxes(*f.s).wavelengthMode);
        EXPECT_FALSE(planSpectrumAxes(*f.s).wavelengthMode);
        EXPECT_EQ(f.sink.messages.size(), c.messages);
        for (const auto& m : f.sink.messages) EXPECT_EQ(m, plots_messages::kWavelengthRevertsToPixels);
        // From the parts, the plan says why and nothing more is shown.
        const AxisPlan fromParts = planSpectrumAxes(*f.s, *f.s);
        EXPECT_EQ(fromParts.wavelengthRefused.has_value(), c.messages > 0);
        EXPECT_EQ(f.sink.messages.size(), c.messages);
        EXPECT_EQ(f.s->roi.xUnitsWavelength, c.wavelengthUnits);  // the setting is not changed
    }
}

TEST(AxisPlan, ProjectionValueAxisScalesTheLimitsToIntegers) {
    struct Case {
        double lower, upper;
        const char *readout, *tick;
        float scale;
        std::int64_t vStep, vLow, vHigh;
    };
    // The limits times scale, rounded, give vLow and vHigh, and the step comes from a quarter of
    // the scaled range. For 1000 ... 250000 that is 249000 / 4 = 62250, lowered to 50000. For 0.01
    // ... 0.05 the scale 1000 gives 10 ... 50, and 40 / 4 = 10 is a table step already.
    const Case cases[] = {
        {0, 5, "#0.0##", "0", 10, 10, 0, 50},
        {1000, 250000, "0.0###E+###", "0.0E+###", 1, 50000, 1000, 250000},
        {0, 0.5, "0.0###", "0.0", 100, 10, 0, 50},
        {-20, 50, "#0.0##", "#0", 1, 10, -20, 50},
        {0, 999, "##0.0#", "##0", 1, 200, 0, 999},
        {2500, 5000, "###0.0", "###0", 1, 500, 2500, 5000},
        {10000, 99999.4, "####0", "####0", 1, 20000, 10000, 99999},
        {0.01, 0.05, "0.0###E+###", "0.0E+###", 1000, 10, 10, 50},
        {-1.25, 1.25, "#0.0##", "0", 10, 5, -12, 12},  // 12.5 -> 12 (ties to even)
        // Equal limits: one scaled unit either side of the value.
        {3, 3, "#0.0##", "0", 10, 2, 29, 31},
        {0, 0, "0.0###E+###", "0.0E+###", 10, 2, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lower << " ... " << c.upper);
        ProjectionLimits limits;
        limits.scaleIsMean = true;
        limits.meanLower = c.lower;
        limits.meanUpper = c.upper;
        limits.sumLower = -1e9;  // not the plotted scale
        AxisPlan plan;
        planProjectionValueAxis(plan, limits);
        // Planning also writes into the limits it is given: displayLower and displayUpper receive
        // the plotted scale's limits, unscaled.
        EXPECT_EQ(limits.displayLower, c.lower);
        EXPECT_EQ(limits.displayUpper, c.upper);
        EXPECT_EQ(plan.readoutFormat, c.readout);
        EXPECT_EQ(plan.tickFormat, c.tick);
        EXPECT_EQ(plan.scale, c.scale);
        EXPECT_EQ(plan.vStep, c.vStep);
        EXPECT_EQ(plan.vLow, c.vLow);
        EXPECT_EQ(plan.vHigh, c.vHigh);
        EXPECT_EQ(plan.vRange, c.vHigh - c.vLow);
    }
}

TEST(AxisPlan, ValueAxisFollowsThePlottedScaleAndSurvivesExtremeLimits) {
    ProjectionLimits limits;
    limits.scaleIsMean = false;
    limits.meanLower = 0;
    limits.meanUpper = 1;
    limits.sumLower = 0;
    limits.sumUpper = 8.8e12;  // a sum projection of a 32-bit image: beyond 32 bits
    AxisPlan plan;
    planProjectionValueAxis(plan, limits);
    EXPECT_EQ(limits.displayUpper, 8.8e12);
    EXPECT_EQ(plan.vHigh, 8800000000000);
    // The step has to grow with the range. At most 1000 steps over 8.8e12 means a step near 8.8e9,
    // which is itself beyond 32 bits.
    EXPECT_LE(plan.vRange / plan.vStep, 1000);

    const double inf = std::numeric_limits<double>::infinity();
    // Infinite limits, a NaN limit, and equal limits so large that adding one unit to a double
    // changes nothing.
    for (const auto& [lo, hi] : {std::pair{-inf, inf}, std::pair{std::nan(""), 1.0}, std::pair{1e300, 1e300}}) {
        limits.sumLower = lo;
        limits.sumUpper = hi;
        planProjectionValueAxis(plan, limits);
        // The range divides when a value is turned into a position, so it must not be 0, and a
        // tick loop only moves forward with a positive step.
        EXPECT_NE(plan.vRange, 0);
        EXPECT_GT(plan.vStep, 0);
    }
}

TEST(AxisPlan, HistogramAxes) {
    RoiHistogram h;
    for (std::size_t k = 0; k < 256; ++k) {
        // Each count from 0 to 3 fills 64 bins. The log counts use count + 1, so an empty bin has
        // the logarithm 0.
        h.counts[k] = static_cast<std::int32_t>(k % 4);  // counts 0 ... 3
        h.logCounts[k] = std::log(static_cast<float>(h.counts[k]) + 1.0f);
    }
    const AxisPlan linear = planHistogramAxes(h, true);
    EXPECT_EQ(linear.hStep, 50);
    EXPECT_EQ(linear.a0, 0);
    EXPECT_EQ(linear.a1, 255);
    EXPECT_EQ(linear.hRange, 255);
    EXPECT_EQ(linear.readoutFormat, "0");
    EXPECT_EQ(linear.scale, 10);
    EXPECT_EQ(linear.vStep, 5);  // NiceStep(nearest(7.5))
    EXPECT_EQ(linear.vLow, 0);
    // The linear axis ends one scaled unit above the largest count: 3 * 10 + 1 = 31. The same
    // extra unit keeps the range of a flat histogram from being 0.
    EXPECT_EQ(linear.vHigh, 31);

    // Log counts 0 ... ln 4 = 1.386: scale 10, span 13.86.
    const AxisPlan log = planHistogramAxes(h, false);
    EXPECT_EQ(log.scale, 10);
    EXPECT_EQ(log.vStep, 2);  // NiceStep(nearest(3.47))
    EXPECT_EQ(log.vLow, 0);
    // 13.86 rounded to the nearest unit; the log axis gets no extra unit on top.
    EXPECT_EQ(log.vHigh, 14);
    EXPECT_EQ(log.readoutFormat, "0");  // the formats come from the counts

    // Every bin equal: the linear axis still spans one count.
    RoiHistogram flat;
    flat.counts.fill(40);
    const AxisPlan even = planHistogramAxes(flat, true);
    EXPECT_EQ(even.scale, 10);
    EXPECT_EQ(even.vLow, 400);
    EXPECT_EQ(even.vHigh, 401);
    EXPECT_EQ(even.tickFormat, "#0");
}

TEST(AxisPlan, HistogramFormatsByLargestCount) {
    // Up to five digits the pattern has one place per digit, so 999 gives three places and 1000
    // four. From 100000 on both patterns use an exponent, and the ticks then show fewer decimals
    // than the readout.
    const std::pair<std::int32_t, const char*> cases[] = {
        {100000, "0.0###E+###"}, {99999, "####0"}, {10000, "####0"}, {9999, "###0"}, {1000, "###0"},
        {999, "##0"},            {100, "##0"},     {99, "#0"},        {10, "#0"},     {9, "0"}};
    for (const auto& [count, readout] : cases) {
        RoiHistogram h;
        // A single filled bin shows that the largest count decides the pattern.
        h.counts[17] = count;
        const AxisPlan plan = planHistogramAxes(h, true);
        EXPECT_EQ(plan.readoutFormat, readout) << count;
        EXPECT_EQ(plan.tickFormat, count >= 100000 ? "0.0E+###" : readout) << count;
    }
}

}  // namespace
}  // namespace quorvix
