// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "RoiMouse.h"

#include <gtest/gtest.h>

#include "TestImages.h"

namespace quorvix {
namespace {

// Drives the mouse handling of two regions of interest through press, move and release, and checks
// the regions and outlines that result. A drag places RoI 1, and a Shift-click after it sets RoI 2
// with the same columns and height at another row. The placed flag links the two gestures: a drag
// that encloses an area sets it and an accepted Shift-click clears it, so the next Shift-click
// starts a drag instead. The fixture loads a 400 by 400 image and counts the redraws requested
// through the session's hook.
class RoiMouseTest : public ::testing::Test {
protected:
    void SetUp() override {
        quorvix::testing::loadIntImage(*session, 400, 400, [](int x, int y) { return x + y; });
        session->hooks.redrawRoiRectangles = [this] { ++redraws; };
    }
    void drag(PixelPosition from, PixelPosition to, MouseModifiers mods = {}) {
        roiMousePress(*session, from, mods);
        roiMouseMove(*session, to);
        roiMouseRelease(*session);
    }
    // No move is sent, since the press alone decides about RoI 2. Only the row matters: column 200
    // lies outside the dragged columns 50 to 80, yet an accepted RoI 2 takes over those columns.
    void shiftClick(int row) {
        roiMousePress(*session, {200, row}, {true, false, false});
        roiMouseRelease(*session);
    }
    RecordingErrorSink sink;
    std::unique_ptr<Session> session = quorvix::testing::makeSession(sink);
    int redraws = 0;
};

void expectRect(const RoiRect& r, bool on, int minX, int minY, int maxX, int maxY) {
    EXPECT_EQ(r.on, on);
    EXPECT_EQ(r.minX, minX);
    EXPECT_EQ(r.minY, minY);
    EXPECT_EQ(r.maxX, maxX);
    EXPECT_EQ(r.maxY, maxY);
}

TEST_F(RoiMouseTest, DragEitherWayGivesTheSameRegion) {
    drag({50, 100}, {80, 150});
    expectRect(session->roi.roi1, true, 50, 100, 80, 150);
    EXPECT_TRUE(session->roi.roi1Placed);
    // Both end pixels belong to the region: 80 - 50 + 1 = 31 columns and 150 - 100 + 1 = 51 rows.
    EXPECT_EQ(session->roiImage.width, 31);
    EXPECT_EQ(session->roiImage.height, 51);
    // The whole gesture asks for one redraw, not one for each step.
    EXPECT_EQ(redraws, 1);

    drag({80, 150}, {50, 100});
    expectRect(session->roi.roi1, true, 50, 100, 80, 150);
}

TEST_F(RoiMouseTest, OutlineFollowsTheDrag) {
    roiMousePress(*session, {80, 150}, {});
    const RoiOutlineChange c = roiMouseMove(*session, {50, 100});
    ASSERT_TRUE(c.roi1.has_value());
    EXPECT_TRUE(c.roi1->visible);
    EXPECT_DOUBLE_EQ(c.roi1->left, 50);
    EXPECT_DOUBLE_EQ(c.roi1->top, 400 - 150);
    // The outline takes the plain difference 80 - 50, without the extra 1 that the pixel count of
    // the region has.
    EXPECT_DOUBLE_EQ(c.roi1->width, 30);
    EXPECT_DOUBLE_EQ(c.roi1->height, 50);
    roiMouseRelease(*session);
    const RoiOutline settled = roiOutline(session->roi.roi1, 400);
    EXPECT_DOUBLE_EQ(settled.left, 50);
    EXPECT_DOUBLE_EQ(settled.top, 250);
    EXPECT_FALSE(roiOutline(session->roi.roi2, 400).visible);
}

TEST_F(RoiMouseTest, ClickOrLineRemovesBothRegions) {
    drag({50, 100}, {80, 150});
    shiftClick(300);
    ASSERT_TRUE(session->roi.roi2.on);
    // Start and end are the same pixel, so there is no area. A removed region goes back to the
    // full image, 1 to 400, and does not keep its old corners.
    drag({10, 10}, {10, 10});
    expectRect(session->roi.roi1, false, 1, 1, 400, 400);
    expectRect(session->roi.roi2, false, 1, 1, 400, 400);
    EXPECT_FALSE(session->roi.roi1Placed);

    drag({50, 100}, {90, 100});  // a horizontal line has no area
    expectRect(session->roi.roi1, false, 1, 1, 400, 400);
}

TEST_F(RoiMouseTest, ShiftClickPlacesRoi2AboveOrBelowWhenAllowed) {
    struct Case {
        int row;
        bool accepted;
        int bottom;
    };
    // RoI 1 spans rows 100 ... 150.
    const Case cases[] = {
        {300, true, 250},   // above
        {100, true, 50},    // top row on RoI 1's bottom row
        {150, true, 100},   // exactly RoI 1's band
        {200, true, 150},   // bottom row on RoI 1's top row
        {120, false, 0},    // top row inside RoI 1
        {170, false, 0},    // bottom row inside RoI 1
        {40, false, 0},     // bottom row would be -10
        {50, false, 0},     // bottom row would be 0
    };
    // RoI 2 takes RoI 1's height, so its bottom row is the clicked row minus 50: row 300 gives
    // 250. The two bands may share an edge row or coincide, but a partial overlap such as 70 to
    // 120 against 100 to 150 is refused.
    for (const Case& c : cases) {
        // Dragged anew in each round, because an accepted Shift-click clears the placed flag and
        // the next one would start a drag.
        drag({50, 100}, {80, 150});
        shiftClick(c.row);
        EXPECT_EQ(session->roi.roi2.on, c.accepted) << c.row;
        // A refused click keeps the flag, so another row can be tried without dragging RoI 1
        // again.
        EXPECT_EQ(session->roi.roi1Placed, !c.accepted) << c.row;
        expectRect(session->roi.roi1, true, 50, 100, 80, 150);
        if (c.accepted) expectRect(session->roi.roi2, true, 50, c.bottom, 80, c.row);
    }
}

TEST_F(RoiMouseTest, ShiftClickWithoutPlacedRoi1OrWithOtherKeysStartsADrag) {
    drag({50, 100}, {80, 150});
    shiftClick(300);
    // A second Shift-click after a successful one starts a new drag (a click here).
    shiftClick(20);
    EXPECT_FALSE(session->roi.roi1.on);
    EXPECT_FALSE(session->roi.roi2.on);

    drag({50, 100}, {80, 150});
    // Shift held with a second modifier is not the RoI 2 gesture, so this press starts a drag
    // although RoI 1 is placed.
    roiMousePress(*session, {60, 300}, {true, true, false});
    EXPECT_TRUE(session->roi.dragActive);
    EXPECT_FALSE(session->roi.roi2.on);
    roiMouseMove(*session, {90, 350});
    roiMouseRelease(*session);
    expectRect(session->roi.roi1, true, 60, 300, 90, 350);
}

TEST_F(RoiMouseTest, PressSwitchesRoi2OffEvenWhenTheShiftClickIsRejected) {
    drag({50, 100}, {80, 150});
    shiftClick(300);
    ASSERT_TRUE(session->roi.roi2.on);
    drag({50, 100}, {80, 150});
    // Row 120 would put RoI 2 on rows 70 to 120, which cut into RoI 1.
    const RoiOutlineChange c = roiMousePress(*session, {10, 120}, {true, false, false});
    ASSERT_TRUE(c.roi2.has_value());
    EXPECT_FALSE(c.roi2->visible);
    // An empty entry means that this outline does not change; the refused click leaves RoI 1 as it
    // is.
    EXPECT_FALSE(c.roi1.has_value());
    EXPECT_FALSE(session->roi.roi2.on);
}

}  // namespace
}  // namespace quorvix
