// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The projection-limits check: message order, what is stored for manual and automatic
// limits, and the session-level apply that shows the message.
#include <gtest/gtest.h>

#include "AxisPlan.h"
#include "LimitsCheck.h"
#include "PlotsMessages.h"
#include "PlotTestSupport.h"
#include "TestImages.h"

namespace quorvix {
namespace {

// Follows the limits from the typed texts to the stored state. checkProjectionLimits parses and
// compares the texts and returns either a message or the values to store, choosing for each side
// between the typed number and the projection's extreme. applyProjectionLimits stores those values
// for one axis and its plotted scale, or leaves the limits alone. Its session form shows the
// message in the sink, which the tests count.
TEST(LimitsCheck, MessagesInOrderStoppingAtTheFirstFailure) {
    struct Case {
        const char *lower, *upper;
        std::string_view message;
    };
    // The texts are compared as numbers: \"1e3\" is 1000 and so not below 999. Spaces around a
    // number are accepted, a decimal comma is not, and equal limits are refused. An empty message
    // means the pair is accepted.
    const Case cases[] = {
        {"abc", "xyz", plots_messages::kLowerLimitNotNumeric},  // lower first, even with both bad
        {"", "5", plots_messages::kLowerLimitNotNumeric},
        {"1,5", "5", plots_messages::kLowerLimitNotNumeric},
        {"1", "xyz", plots_messages::kUpperLimitNotNumeric},
        {"1", "", plots_messages::kUpperLimitNotNumeric},
        {"5", "5", plots_messages::kLowerLimitNotBelowUpper},
        {"6", "5.5", plots_messages::kLowerLimitNotBelowUpper},
        {"1e3", "999", plots_messages::kLowerLimitNotBelowUpper},
        {"-2.5", "1E2", ""},
        {" 4 ", "4.0001", ""},
    };
    ProjectionLimits limits;
    for (const Case& c : cases) {
        const LimitsCheck check = checkProjectionLimits(limits, 0, 1, c.lower, c.upper);
        EXPECT_EQ(check.message, c.message) << c.lower << " / " << c.upper;
        EXPECT_EQ(check.ok(), c.message.empty());
    }
}

TEST(LimitsCheck, ManualLimitsTakeTheTypedValueAutomaticOnesTheExtreme) {
    struct Case {
        bool lowerManual, upperManual;
        double lower, upper;
    };
    // The typed limits are 10 and 30, the extremes 2 and 48. Each side follows its own flag, so
    // with only the lower one manual the result is 10 ... 48.
    const Case cases[] = {{true, false, 10, 48}, {false, true, 2, 30}, {true, true, 10, 30}, {false, false, 2, 48}};
    for (const Case& c : cases) {
        ProjectionLimits limits;
        limits.lowerManual = c.lowerManual;
        limits.upperManual = c.upperManual;
        const LimitsCheck check = checkProjectionLimits(limits, 2, 48, "10", "30.0");
        ASSERT_TRUE(check.ok());
        EXPECT_EQ(check.values.lower, c.lower);
        EXPECT_EQ(check.values.upper, c.upper);
        EXPECT_EQ(check.values.lowerText, "10");  // texts exactly as typed
        EXPECT_EQ(check.values.upperText, "30.0");
    }
}

TEST(LimitsCheck, ApplyStoresIntoThePlottedScaleOrShowsTheMessage) {
    RecordingErrorSink sink;
    auto s = testing::makeSession(sink);
    testing::loadIntImage(*s, 4, 4, [](int x, int y) { return x + y; });
    XProjection& p = s->xProjection;
    p.sumMin = 20;
    p.sumMax = 80;
    p.meanMin = 5;
    p.meanMax = 20;
    ProjectionLimits& l = s->analysis.xLimits;
    l.meanLower = 5;
    l.meanUpper = 20;
    l.sumLower = 20;
    l.sumUpper = 80;

    l.scaleIsMean = false;
    // Only the lower limit is manual, so the upper one comes from sumMax, which equals the typed
    // 80.
    l.lowerManual = true;
    EXPECT_TRUE(applyProjectionLimits(*s, ProjectionAxis::X, "30", "80"));
    EXPECT_EQ(l.sumLower, 30);
    EXPECT_EQ(l.sumLowerText, "30");
    EXPECT_EQ(l.sumUpper, 80);
    EXPECT_EQ(l.meanLower, 5);  // the other scale is untouched
    EXPECT_TRUE(sink.messages.empty());
    // The display limits are set by planning, not by applying, so a plan has to be made before
    // displayLower can be checked.
    planSpectrumAxes(*s);
    EXPECT_EQ(l.displayLower, 30);

    EXPECT_FALSE(applyProjectionLimits(*s, ProjectionAxis::X, "90", "80"));
    EXPECT_EQ(sink.messages, std::vector<std::string>{std::string(plots_messages::kLowerLimitNotBelowUpper)});
    // The refused pair left the earlier limit in place.
    EXPECT_EQ(l.sumLower, 30);

    // From the parts, the refusal carries the message and nothing is shown.
    const Outcome<Done> refused = applyProjectionLimits(*s, *s, ProjectionAxis::X, "abc", "80");
    ASSERT_TRUE(refusalOf(refused));
    EXPECT_EQ(refusalOf(refused)->reason, plots_messages::kLowerLimitNotNumeric);
    // Still the one message of the refusal before.
    EXPECT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(l.sumLower, 30);

    // The Y limits are separate.
    s->analysis.yLimits.scaleIsMean = true;
    EXPECT_TRUE(applyProjectionLimits(*s, ProjectionAxis::Y, "1", "2"));
    EXPECT_EQ(s->analysis.yLimits.meanLowerText, "1");
    EXPECT_EQ(l.sumLower, 30);
}

TEST(LimitsCheck, DialogTextsUseTheReadoutPattern) {
    RecordingErrorSink sink;
    auto s = testing::makeSession(sink);
    s->yProjection.meanMin = 2.25;
    s->yProjection.meanMax = 7.123456;
    ProjectionLimits& l = s->analysis.yLimits;
    l.scaleIsMean = true;
    l.meanLowerText = "2.25";
    l.meanUpperText = "7.5";
    // Minimum and maximum are the projection's extremes put through the pattern, whose three
    // decimals turn 7.123456 into 7.123. Lower and upper are the stored texts, returned without
    // reformatting.
    const LimitsDialogTexts t = projectionLimitsDialogTexts(*s, ProjectionAxis::Y, "#0.0##");
    EXPECT_EQ(t.minimum, "2.25");
    EXPECT_EQ(t.maximum, "7.123");
    EXPECT_EQ(t.lower, "2.25");
    EXPECT_EQ(t.upper, "7.5");
}

}  // namespace
}  // namespace quorvix
