// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include <gtest/gtest.h>

#include <optional>

#include "DataThresholds.h"
#include "IntensityInversion.h"
#include "RoiMessages.h"
#include "RoiImageBuild.h"
#include "TestImages.h"

namespace quorvix {
namespace {

// Checks the data-threshold dialog, the command that opens it, and which results an intensity
// inversion marks out of date. The dialog edits texts in its view; set() checks them and, if they
// pass, stores texts and effective values in the session. The tests follow a value from typed text
// to stored threshold, and then what closing does with it. A counter behind the refresh hook shows
// how often the threshold windows were told to update.
class DataThresholdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        session = testing::makeSession(sink);
        loadInt(0, 255);
        session->hooks.refreshDataThresholdWindows = [this] { ++refreshes; };
    }

    // An integer image whose values run from lo to hi, with the texts an open derives.
    void loadInt(std::int32_t lo, std::int32_t hi) {
        // Only pixel (1, 1) holds lo and the rest hold hi, so equal arguments give a flat image.
        testing::loadIntImage(*session, 16, 16, [=](int x, int y) { return x == 1 && y == 1 ? lo : hi; });
        ImageStore& img = session->image;
        img.valueFormat = "###0";
        img.minText = std::to_string(lo);
        img.maxText = std::to_string(hi);
        auto& d = session->analysis.dataThresholds;
        d.lowerText = img.minText;
        d.upperText = img.maxText;
    }

    // Sets every flag these tests look at, so that a flag found cleared later was cleared by the
    // step under test.
    void markAllUpToDate() {
        session->xProjection.upToDate = session->yProjection.upToDate = true;
        session->centroid.xUpToDate = session->centroid.yUpToDate = true;
        session->roiImage.upToDate = session->roiHistogram.upToDate = true;
    }

    // Outlives the session that is given it, because members are destroyed in reverse order.
    RecordingErrorSink sink;
    std::unique_ptr<Session> session;
    int refreshes = 0;
};

TEST_F(DataThresholdsTest, CheckMessagesInOrder) {
    namespace m = roimsg;
    struct Case {
        const char* name;
        const char *lower, *upper;
        bool lowerOn;
        std::optional<std::string_view> message;
    };
    // Both texts are checked for being numeric before either range is, so "-5" with an empty upper
    // text reports the upper one. The range is checked even when the threshold is off, and "5e10"
    // counts as a number but fails the range. With halves rounded to even, 100.5 and 99.5 both
    // become 100.
    const Case cases[] = {
        {"both bad: lower first", "ten", "x", true, m::kLowerNotNumeric},
        {"upper not numeric", "-5", "", true, m::kUpperNotNumeric},
        {"below minimum while off", "-1", "300", false, m::kLowerRange},
        {"beyond 32 bits", "5e10", "200", true, m::kLowerRange},
        {"upper above maximum", "10", "255.6", true, m::kUpperRange},
        {"equal", "100", "100", true, m::kLowerNotBelowUpper},
        {"equal after rounding", "100.5", "99.5", true, m::kLowerNotBelowUpper},
        {"accepted", "10", "200", true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.messages.clear();
        session->analysis.dataThresholds.lowerOn = c.lowerOn;
        // A copy, not a reference, so it still holds the old values after set().
        const DataThresholds before = session->analysis.dataThresholds;
        DataThresholdsDialog dialog(*session);
        dialog.view().lowerText = c.lower;
        dialog.view().upperText = c.upper;
        EXPECT_EQ(dialog.set(), !c.message.has_value());
        if (c.message) {
            ASSERT_EQ(sink.messages.size(), 1u);
            EXPECT_EQ(sink.messages[0], *c.message);
            // A refused entry leaves the session as it was and the typed text in the dialog.
            EXPECT_EQ(session->analysis.dataThresholds.lowerText, before.lowerText);
            EXPECT_EQ(session->analysis.dataThresholds.lowerInt, before.lowerInt);
            EXPECT_EQ(dialog.view().lowerText, c.lower);
        }
        dialog.closeButton();  // keep what was accepted; a failed one stays open
    }
}

TEST_F(DataThresholdsTest, EffectiveValuesFollowTheOnFlagsAtTheNextSet) {
    DataThresholdsDialog dialog(*session);
    dialog.click(DataThresholdOption::LowerOn);
    dialog.click(DataThresholdOption::UpperOn);
    dialog.view().lowerText = " 10 ";
    dialog.view().upperText = "199.5";
    ASSERT_TRUE(dialog.set());
    // A reference into the session, so the checks below also see the result of the second set().
    const DataThresholds& d = session->analysis.dataThresholds;
    EXPECT_EQ(d.lowerInt, 10);
    EXPECT_EQ(d.upperInt, 200);
    // The accepted texts are written back to the view in the value format: the spaces are gone and
    // 199.5 has become 200.
    EXPECT_EQ(dialog.view().lowerText, "10");
    EXPECT_EQ(dialog.view().upperText, "200");
    EXPECT_EQ(refreshes, 1);

    dialog.click(DataThresholdOption::LowerOff);
    EXPECT_EQ(d.lowerInt, 10);  // not before the check
    ASSERT_TRUE(dialog.set());
    EXPECT_FALSE(d.lowerOn);
    // Switching a threshold off keeps its text, while the effective value falls back to the data
    // minimum, here 0.
    EXPECT_EQ(d.lowerText, "10");
    EXPECT_EQ(d.lowerInt, 0);
}

TEST_F(DataThresholdsTest, FloatValuesCarryTheRoundingOfTheValueFormat) {
    testing::loadFloatImage(*session, 4, 4, [](int x, int y) { return static_cast<float>(x * y) * 10.0f; });
    session->image.valueFormat = "##0.00";
    DataThresholdsDialog dialog(*session);
    dialog.click(DataThresholdOption::LowerOn);
    // The format keeps two decimals, and the stored value is taken from the rounded text: 12.35,
    // not 12.3456.
    dialog.view().lowerText = "12.3456";
    dialog.view().upperText = "150";
    ASSERT_TRUE(dialog.set());
    const DataThresholds& d = session->analysis.dataThresholds;
    EXPECT_EQ(d.lowerText, "12.35");
    EXPECT_EQ(d.lowerFloat, 12.35f);
    EXPECT_EQ(d.upperText, "150.00");
    EXPECT_EQ(d.upperFloat, 160.0f);  // upper off: the data maximum
}

TEST_F(DataThresholdsTest, ClosingWithoutCloseButtonRestoresTheOpeningValues) {
    DataThresholdsDialog dialog(*session);
    dialog.click(DataThresholdOption::UpperOn);
    dialog.view().lowerText = "20";
    dialog.view().upperText = "40";
    ASSERT_TRUE(dialog.set());
    // Marked after set(), so the cleared flags below can only come from close().
    markAllUpToDate();
    dialog.close();
    const DataThresholds& d = session->analysis.dataThresholds;
    EXPECT_FALSE(d.upperOn);
    EXPECT_EQ(d.upperText, "255");
    EXPECT_EQ(d.upperInt, 255);
    // One refresh from set() and one from restoring the opening values.
    EXPECT_EQ(refreshes, 2);
    EXPECT_FALSE(session->xProjection.upToDate || session->yProjection.upToDate || session->centroid.xUpToDate ||
                 session->centroid.yUpToDate);
    // The ROI image and its histogram keep their flags when the data thresholds change.
    EXPECT_TRUE(session->roiImage.upToDate && session->roiHistogram.upToDate);

    DataThresholdsDialog second(*session);
    second.view().upperText = "40";
    // The close button accepts the entry as set() does, so the close() that follows restores
    // nothing and adds no refresh: the count goes from 2 to 3.
    ASSERT_TRUE(second.closeButton());
    second.close();
    EXPECT_EQ(d.upperText, "40");
    EXPECT_EQ(refreshes, 3);
}

TEST_F(DataThresholdsTest, CommandRefusedWhenTheImageIsFlat) {
    EXPECT_TRUE(dataThresholdsCommandAllowed(*session));
    EXPECT_TRUE(session->roiImage.upToDate);  // built before the guard
    EXPECT_TRUE(sink.messages.empty());
    // With minimum and maximum both 7, no lower threshold could lie below an upper one within the
    // range.
    loadInt(7, 7);
    EXPECT_FALSE(dataThresholdsCommandAllowed(*session));
    EXPECT_EQ(sink.messages, std::vector<std::string>{std::string(roimsg::kThresholdsMinMaxEqual)});
}

TEST_F(DataThresholdsTest, IntensityInversionMarksItsDependentsOutOfDate) {
    for (bool expectedInverted : {true, false}) {
        // Repeated in each round, because the toggle before has cleared the flags. The second
        // toggle brings the inversion back to off and must clear them again.
        markAllUpToDate();
        toggleIntensityInversion(*session);
        EXPECT_EQ(session->analysis.intensityInverted, expectedInverted);
        EXPECT_FALSE(session->xProjection.upToDate || session->yProjection.upToDate || session->roiHistogram.upToDate ||
                     session->centroid.xUpToDate || session->centroid.yUpToDate);
        // Only the ROI image keeps its flag; its histogram, checked above, does not.
        EXPECT_TRUE(session->roiImage.upToDate);
    }
}

}  // namespace
}  // namespace quorvix
