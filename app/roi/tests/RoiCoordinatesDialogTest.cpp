// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "RoiMessages.h"
#include "RoiChange.h"
#include "RoiCoordinatesDialog.h"
#include "TestImages.h"
#include "Wavelength.h"

namespace quorvix {
namespace {

// Drives the RoI coordinates dialog against a 1024 x 1016 image, with counters hooked in where
// windows would redraw or refresh. A dialog test prepares the session, builds the dialog on it,
// puts text into its view and calls set(), closeButton() or close(); results are read from the
// view, the session's regions, the recorded messages and the counters. Session state must be ready
// before the dialog is constructed, because opening fills the view from it and keeps the regions
// that close() puts back. The last test skips the dialog and calls applyRoiChange directly.
class RoiDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        session = testing::makeSession(sink);
        testing::loadIntImage(*session, 1024, 1016, [](int x, int y) { return x + y; });
        // Both hooks capture the fixture, so the counts add up over a whole test; the expected
        // numbers are totals since SetUp, not per call.
        session->hooks.redrawRoiRectangles = [this] { ++redraws; };
        session->hooks.refreshAnalysisWindows = [this] { ++refreshes; };
    }

    // Calibration of 500.0, 500.3, 500.6 ... nm at columns 1, 2, 3 ...
    void calibrate() {
        // The flag has to be set before a dialog is built, since the unit options are enabled from
        // it on opening.
        session->calibration.available = true;
        // Columns count from 1 and the array from 0, hence x - 1. The table is filled up to
        // kMaxImageWidth, so it also holds values beyond the image's 1024 columns.
        for (int x = 1; x <= kMaxImageWidth; ++x)
            session->calibration.wavelength[static_cast<std::size_t>(x - 1)] = 500.0f + 0.3f * static_cast<float>(x - 1);
    }

    // Fills the five boxes that Set reads. RoI 2 gets just its top row, because its columns follow
    // RoI 1 and its bottom row comes from RoI 1's height.
    static void type(RoiDialogView& v, const std::string& blx, const std::string& bly, const std::string& trx,
                     const std::string& try_, const std::string& t2) {
        v.roi1MinX = blx;
        v.roi1MinY = bly;
        v.roi1MaxX = trx;
        v.roi1MaxY = try_;
        v.roi2MaxY = t2;
    }

    RecordingErrorSink sink;
    std::unique_ptr<Session> session;
    int redraws = 0;
    int refreshes = 0;
};

// Compares the on flag as well as the four bounds, so a region that was switched off does not pass
// as equal to one with the same corners.
bool sameRect(const RoiRect& a, const RoiRect& b) {
    return a.on == b.on && a.minX == b.minX && a.minY == b.minY && a.maxX == b.maxX && a.maxY == b.maxY;
}

TEST_F(RoiDialogTest, OpeningShowsTheBoundsInForceAndSwitchesRoi2OffWhileRoi1IsOff) {
    // RoI 1 off with RoI 2 on is the combination the dialog does not let stand: opening it clears
    // RoI 2's flag in the session itself, not just in the view.
    session->roi.roi1 = RoiRect{false, 1, 1, 1024, 1016};
    session->roi.roi2 = RoiRect{true, 1, 1, 1024, 1016};
    RoiCoordinatesDialog dialog(*session);
    const RoiDialogView& v = dialog.view();
    EXPECT_EQ(v.roi1MinX, "1");
    EXPECT_EQ(v.roi1MaxX, "1024");
    EXPECT_EQ(v.roi1MaxY, "1016");
    EXPECT_EQ(v.roi2MaxX, "1024");
    EXPECT_FALSE(session->roi.roi2.on);
    EXPECT_FALSE(v.roi2On);
    EXPECT_FALSE(v.roi2OptionsEnabled);
    EXPECT_FALSE(v.operationOptionsEnabled);
    EXPECT_FALSE(v.unitOptionsEnabled);  // no calibration

    // Every way of closing puts back what the dialog opened with, and refreshes.
    dialog.close();
    EXPECT_TRUE(session->roi.roi2.on);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(RoiDialogTest, OptionClicksChangeStateAndEnabling) {
    RoiCoordinatesDialog dialog(*session);
    // The options form a chain: RoI 1 on enables the RoI 2 options, and RoI 2 on enables
    // add/subtract and sum/mean.
    dialog.click(RoiDialogOption::Roi1On);
    EXPECT_TRUE(dialog.view().roi2OptionsEnabled);
    EXPECT_FALSE(dialog.view().operationOptionsEnabled);
    dialog.click(RoiDialogOption::Roi2On);
    EXPECT_TRUE(dialog.view().operationOptionsEnabled);
    dialog.click(RoiDialogOption::Add);
    dialog.click(RoiDialogOption::Sum);
    EXPECT_FALSE(session->roi.subtract);
    EXPECT_FALSE(session->roi.projectionMean);
    // Switching RoI 1 off takes RoI 2 with it and closes the whole chain again, although RoI 2 was
    // not clicked.
    dialog.click(RoiDialogOption::Roi1Off);
    EXPECT_FALSE(session->roi.roi1.on);
    EXPECT_FALSE(session->roi.roi2.on);
    EXPECT_FALSE(dialog.view().roi2On);
    EXPECT_FALSE(dialog.view().roi2OptionsEnabled);
    EXPECT_FALSE(dialog.view().operationOptionsEnabled);
}

// One row of the Set table: the five typed texts, whether RoI 2 is on, and the outcome. An empty
// message means that Set must succeed.
struct SetCase {
    const char* name;
    const char *blx, *bly, *trx, *try_, *t2;
    bool roi2On;
    std::optional<std::string_view> message;
    const char* roi2MinYShown;  // lblRoI2BLvalminY afterwards; nullptr: not checked
};

TEST_F(RoiDialogTest, SetCheckMessagesInOrder) {
    namespace m = roimsg;
    // With RoI 1 on rows 10 to 60, RoI 2's bottom row is its typed top row minus 50: 120 gives 70,
    // 60 gives 10 (same place, accepted) and 110 gives 60 (one shared row, accepted). 80 gives 30
    // and 55 gives 5, both overlaps; 40 gives -10, which is refused and shown as 1. Several later
    // rows hold more than one bad entry to fix the order of the checks: numeric tests for all five
    // boxes, then ranges, then X order before Y order.
    const SetCase cases[] = {
        {"placed above", "100", "10", "200", "60", "120", true, std::nullopt, "70"},
        {"coincides", "100", "10", "200", "60", "60", true, std::nullopt, "10"},
        {"shares top row", "100", "10", "200", "60", "110", true, std::nullopt, "60"},
        {"bottom below image", "100", "10", "200", "60", "40", true, m::kRoi2TooSmall, "1"},
        {"bottom inside roi1", "100", "10", "200", "60", "80", true, m::kRoi2Overlap, "30"},
        {"top inside roi1", "100", "10", "200", "60", "55", true, m::kRoi2Overlap, "5"},
        {"roi2 off skips placement", "100", "10", "200", "60", "40", false, std::nullopt, nullptr},
        {"roi2 top out of range even when off", "100", "10", "200", "60", "5000", false, m::kRoi2MaxYRange, nullptr},
        {"letters in BLX and TRY", "abc", "10", "200", "x", "120", true, m::kRoi1MinXNotNumeric, nullptr},
        {"BLY not numeric", "100", "1O", "200", "x", "", true, m::kRoi1MinYNotNumeric, nullptr},
        {"TRX not numeric", "100", "10", "", "x", "", true, m::kRoi1MaxXNotNumeric, nullptr},
        {"TRY not numeric", "100", "10", "200", "6 0", "", true, m::kRoi1MaxYNotNumeric, nullptr},
        {"T2 not numeric", "0", "10", "200", "60", "top", true, m::kRoi2MaxYNotNumeric, nullptr},
        {"BLX zero", "0", "0", "0", "0", "0", true, m::kRoi1MinXRange, nullptr},
        {"BLX beyond 16 bits", "99999", "10", "200", "60", "120", true, m::kRoi1MinXRange, nullptr},
        {"BLY beyond height", "100", "1017", "0", "60", "120", true, m::kRoi1MinYRange, nullptr},
        {"TRX beyond width", "100", "10", "1025", "0", "120", true, m::kRoi1MaxXRange, nullptr},
        {"TRY zero", "100", "10", "200", "0", "0", true, m::kRoi1MaxYRange, nullptr},
        {"BLX equals TRX before Y order", "200", "60", "200", "10", "120", true, m::kRoi1XOrder, nullptr},
        {"BLY equals TRY", "100", "60", "200", "60", "120", true, m::kRoi1YOrder, nullptr},
        {"T2 beyond height", "100", "10", "200", "60", "1017", true, m::kRoi2MaxYRange, nullptr},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both regions are reset for each row because an accepted Set changes them, and this
        // happens before the dialog is built so that it opens with the row's RoI 2 flag.
        session->roi.roi1 = RoiRect{true, 1, 1, 1024, 1016};
        session->roi.roi2 = RoiRect{c.roi2On, 1, 1, 1024, 1016};
        const RoiState before = session->roi;
        sink.messages.clear();
        RoiCoordinatesDialog dialog(*session);
        type(dialog.view(), c.blx, c.bly, c.trx, c.try_, c.t2);
        const bool ok = dialog.set();
        EXPECT_EQ(ok, !c.message.has_value());
        if (c.message) {
            // Exactly one message, even when several boxes are wrong: Set stops at the first check
            // that fails.
            ASSERT_EQ(sink.messages.size(), 1u);
            EXPECT_EQ(sink.messages[0], *c.message);
            // A refused Set must leave both regions as they were; entries that already passed may
            // be rewritten in the view but do not reach the session.
            EXPECT_TRUE(sameRect(session->roi.roi1, before.roi1));
            EXPECT_TRUE(sameRect(session->roi.roi2, before.roi2));
        } else {
            EXPECT_TRUE(sink.messages.empty());
        }
        // This is checked for refused rows too: the computed bottom row appears in the view even
        // when the placement is rejected.
        if (c.roi2MinYShown) {
            EXPECT_EQ(dialog.view().roi2MinY, c.roi2MinYShown);
        }
    }
}

TEST_F(RoiDialogTest, SuccessfulSetCommitsBothRegionsAndAppliesTheChange) {
    session->roi.roi1.on = true;
    session->roi.roi2.on = true;
    RoiCoordinatesDialog dialog(*session);
    type(dialog.view(), "100", "10", "200", "60", "120");
    ASSERT_TRUE(dialog.set());
    // RoI 2 takes RoI 1's columns and height: top row 120 minus (60 - 10) gives bottom row 70.
    EXPECT_TRUE(sameRect(session->roi.roi1, RoiRect{true, 100, 10, 200, 60}));
    EXPECT_TRUE(sameRect(session->roi.roi2, RoiRect{true, 100, 70, 200, 120}));
    EXPECT_EQ(dialog.view().roi2MinX, "100");
    EXPECT_EQ(dialog.view().roi2MaxX, "200");
    // Both ends of a range belong to the region, so the sizes are 200 - 100 + 1 = 101 and 60 - 10
    // + 1 = 51.
    EXPECT_EQ(session->roiImage.width, 101);
    EXPECT_EQ(session->roiImage.height, 51);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(refreshes, 1);

    // Set, then Cancel: the regions of the opening come back and windows refresh.
    dialog.close();
    EXPECT_TRUE(sameRect(session->roi.roi1, RoiRect{true, 1, 1, 1024, 1016}));
    EXPECT_EQ(session->roiImage.width, 1024);
    EXPECT_EQ(refreshes, 2);
}

TEST_F(RoiDialogTest, RoiTwoOffKeepsItsBottomRow) {
    session->roi.roi1.on = true;
    // While RoI 2 is off, its bottom row is not computed from RoI 1's height. Row 7 therefore
    // stays, where the placement rule would give 40 - 50 = -10 and a refusal; the columns and the
    // top row are still taken over.
    session->roi.roi2 = RoiRect{false, 1, 7, 1024, 1016};
    RoiCoordinatesDialog dialog(*session);
    type(dialog.view(), "100", "10", "200", "60", "40");
    ASSERT_TRUE(dialog.set());
    EXPECT_TRUE(sameRect(session->roi.roi2, RoiRect{false, 100, 7, 200, 40}));
}

TEST_F(RoiDialogTest, CloseButtonKeepsTheChangeAndFailureKeepsTheDialogOpen) {
    RoiCoordinatesDialog dialog(*session);
    // Left and right edge are both 100. The left must be strictly smaller, so this entry is
    // refused.
    type(dialog.view(), "100", "10", "100", "60", "120");
    EXPECT_FALSE(dialog.closeButton());
    EXPECT_TRUE(dialog.restorePending());
    // The refused attempt leaves the typed texts in place, so correcting the one wrong box is
    // enough for the second attempt.
    dialog.view().roi1MaxX = "200";
    EXPECT_TRUE(dialog.closeButton());
    // After a successful closeButton() nothing is left to restore: close() keeps the new region
    // and adds no refresh, so the count stays at the one from Set.
    dialog.close();
    EXPECT_TRUE(sameRect(session->roi.roi1, RoiRect{false, 100, 10, 200, 60}));
    EXPECT_EQ(refreshes, 1);
}

TEST_F(RoiDialogTest, PixelEntriesRoundHalfToEvenAndPassingBoxesAreRewritten) {
    RoiCoordinatesDialog dialog(*session);
    // Halves go to the even neighbour: 12.5 gives 12, 9.5 gives 10 and 13.5 gives 14. The blanks
    // around 9.5 are accepted.
    type(dialog.view(), "12.5", " 9.5 ", "13.5", "60.4", "120");
    ASSERT_TRUE(dialog.set());
    EXPECT_EQ(session->roi.roi1.minX, 12);
    EXPECT_EQ(session->roi.roi1.maxX, 14);
    EXPECT_EQ(dialog.view().roi1MinX, "12");
    EXPECT_EQ(dialog.view().roi1MinY, "10");
    EXPECT_EQ(dialog.view().roi1MaxX, "14");
    EXPECT_EQ(dialog.view().roi1MaxY, "60");

    // A failure later on still leaves the earlier boxes rewritten.
    type(dialog.view(), "12.5", "9.5", "2000", "60", "120");
    EXPECT_FALSE(dialog.set());
    EXPECT_EQ(dialog.view().roi1MinX, "12");
    EXPECT_EQ(dialog.view().roi1MinY, "10");
    EXPECT_EQ(dialog.view().roi1MaxX, "2000");
}

TEST_F(RoiDialogTest, WavelengthEntriesSnapToTheFirstColumnNotBelow) {
    calibrate();
    session->roi.xUnitsWavelength = true;
    RoiCoordinatesDialog dialog(*session);
    EXPECT_TRUE(dialog.view().unitOptionsEnabled);
    EXPECT_EQ(dialog.view().roi1MinX, "500.0");

    struct Case {
        const char* typed;
        int column;
        const char* shown;
    };
    // Column 2 is 500.3 nm and column 3 is 500.6 nm, so 500.2 goes up to column 2 and 500.4 to
    // column 3. A value under the first wavelength, such as 499, lands on column 1 instead of
    // being refused.
    for (const Case& c : {Case{"500.2", 2, "500.3"}, Case{"500.4", 3, "500.6"}, Case{"499", 1, "500.0"}}) {
        SCOPED_TRACE(c.typed);
        // The unit choice applies to X alone; the row boxes still take pixel numbers.
        type(dialog.view(), c.typed, "10", "800", "60", "120");
        ASSERT_TRUE(dialog.set());
        EXPECT_EQ(session->roi.roi1.minX, c.column);
        EXPECT_EQ(dialog.view().roi1MinX, c.shown);
        EXPECT_EQ(dialog.view().roi2MinX, c.shown);
    }
    // Above the last column's wavelength: column width + 1, out of range.
    sink.messages.clear();
    type(dialog.view(), "900", "10", "800", "60", "120");
    EXPECT_FALSE(dialog.set());
    EXPECT_EQ(sink.messages, std::vector<std::string>{std::string(roimsg::kRoi1MinXRange)});

    // Switching to pixels rewrites the four X fields from RoiState.
    dialog.click(RoiDialogOption::UnitsPixel);
    // Column 1 is left from the last accepted entry, 499; the refused 900 did not reach the state.
    EXPECT_EQ(dialog.view().roi1MinX, "1");
    EXPECT_EQ(dialog.view().roi1MaxX, "1001");  // 800.0 nm is column 1001
    EXPECT_FALSE(session->roi.xUnitsWavelength);
}

// A lamp calibration over the 1024 columns from 578.0 nm to 719.986 nm (about 0.139 nm
// a column), so that most shown texts round their column's wavelength up or down.
TEST_F(RoiDialogTest, WavelengthTextsShownAreTakenBackToTheirColumns) {
    session->calibration.available = true;
    for (int x = 1; x <= 1024; ++x)
        session->calibration.wavelength[static_cast<std::size_t>(x - 1)] =
            static_cast<float>(578.0 + (719.986 - 578.0) * (x - 1) / 1023.0);
    session->roi.xUnitsWavelength = true;
    session->roi.roi1 = RoiRect{true, 100, 10, 1024, 60};
    RoiCoordinatesDialog dialog(*session);
    // The shown text is rounded up past the last column's 719.986 nm. Searching for the first
    // column not below 720.0 would find none, so Set has to allow for the rounding of its own
    // texts.
    EXPECT_EQ(dialog.view().roi1MaxX, "720.0");

    // Set with the fields as shown, again and again: the region stays where it is.
    for (int i = 0; i < 3; ++i) {
        // Three rounds reveal a drift of one column per Set, which would otherwise move the region
        // each time the user presses the button without typing.
        ASSERT_TRUE(dialog.set()) << sink.messages.front();
        EXPECT_EQ(session->roi.roi1.minX, 100);
        EXPECT_EQ(session->roi.roi1.maxX, 1024);
    }
    // Every column as the left edge: its own text brings it back.
    for (std::int16_t k = 1; k < 1024; ++k) {
        // State and text are changed together, as if the dialog had just shown column k, so the
        // text is the one that belongs to the current bound.
        session->roi.roi1.minX = k;
        dialog.view().roi1MinX = pixelToWavelengthText(*session, k);
        ASSERT_TRUE(dialog.set()) << k;
        ASSERT_EQ(session->roi.roi1.minX, k);
    }

    // Typed values: the first column not below them; up to half a shown step beyond the
    // last wavelength, the last column; further beyond, refused.
    struct Case {
        const char* typed;
        int column;  // 0: refused with the range message
    };
    session->roi.roi1.minX = 1;
    // 650 lies (650 - 578) / 141.986 * 1023 = 518.8 steps above column 1, so the next column up is
    // 520. Half a shown step is 0.05 nm, which puts the limit at 720.036: 720.03 passes and 720.1
    // does not.
    const Case cases[] = {{"650", 520}, {"719.9", 1024}, {"720.0", 1024}, {"720.03", 1024}, {"720.1", 0}, {"721", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        sink.messages.clear();
        // Starting from 500 keeps an earlier result of 1024 from passing for this case's own, and
        // shows that a refusal leaves the bound alone.
        session->roi.roi1.maxX = 500;
        type(dialog.view(), "578.0", "10", c.typed, "60", "120");
        EXPECT_EQ(dialog.set(), c.column != 0);
        if (c.column != 0) {
            EXPECT_EQ(session->roi.roi1.maxX, c.column);
            EXPECT_TRUE(sink.messages.empty());
        } else {
            EXPECT_EQ(session->roi.roi1.maxX, 500);
            EXPECT_EQ(sink.messages, std::vector<std::string>{std::string(roimsg::kRoi1MaxXRange)});
        }
    }
}

TEST(RoiChangeTest, ApplyMarksEverythingOutOfDateAndCorrectsBrokenRegions) {
    RecordingErrorSink sink;
    auto session = testing::makeSession(sink);
    testing::loadIntImage(*session, 50, 40, [](int x, int) { return x; });
    Session& s = *session;
    // All flags are raised by hand first, so finding them down afterwards proves that
    // applyRoiChange cleared them.
    s.roiImage.upToDate = s.roiHistogram.upToDate = true;
    s.xProjection.upToDate = s.yProjection.upToDate = true;
    s.centroid.xUpToDate = s.centroid.yUpToDate = true;

    // As a settings file might leave it: RoI 1 reversed and past the edge, RoI 2
    // reaching below the image.
    s.roi.roi1 = RoiRect{true, 60, 30, 10, 20};
    s.roi.roi2 = RoiRect{true, 10, -5, 50, 5};
    EXPECT_FALSE(roiRulesHold(s.roi, 50, 40));
    applyRoiChange(s);
    // Reversed ends are swapped, giving columns 10 to 60 and rows 20 to 30, and the right edge is
    // then cut to the image width of 50.
    EXPECT_TRUE(sameRect(s.roi.roi1, RoiRect{true, 10, 20, 50, 30}));
    // RoI 2 has the right height, 11 rows, but starts at row -5. It is switched off, not moved
    // into the image.
    EXPECT_FALSE(s.roi.roi2.on);
    EXPECT_TRUE(roiRulesHold(s.roi, 50, 40));
    EXPECT_EQ(s.roiImage.width, 41);
    EXPECT_EQ(s.roiImage.height, 11);
    EXPECT_FALSE(s.roiImage.upToDate || s.roiHistogram.upToDate || s.xProjection.upToDate || s.yProjection.upToDate ||
                 s.centroid.xUpToDate || s.centroid.yUpToDate);

    // A valid RoI 2 keeps its place; a wrong column range is aligned to RoI 1's.
    s.roi.roi2 = RoiRect{true, 1, 30, 5, 40};
    applyRoiChange(s);
    EXPECT_TRUE(sameRect(s.roi.roi2, RoiRect{true, 10, 30, 50, 40}));
    s.roi.roi2 = RoiRect{true, 10, 25, 50, 35};  // overlaps RoI 1
    applyRoiChange(s);
    EXPECT_FALSE(s.roi.roi2.on);
}

}  // namespace
}  // namespace quorvix
