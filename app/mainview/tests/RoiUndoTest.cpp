// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "RoiUndo.h"

#include <gtest/gtest.h>

namespace quorvix {
namespace {

RoiState regions(std::int16_t minX, std::int16_t maxX, bool roi2On = false) {
    RoiState s;
    s.roi1 = {true, minX, 10, maxX, 20};
    s.roi2 = {roi2On, minX, 30, maxX, 40};
    s.roi1Placed = true;
    return s;
}

TEST(RoiUndoTest, StepsBackThroughTheAppliedChangesInTurn) {
    RoiUndoHistory history;
    RoiState whole;
    history.reset(whole);
    EXPECT_FALSE(history.canUndo());

    const RoiState a = regions(5, 50);
    const RoiState b = regions(5, 50, true);
    history.recordApplied(a);
    history.recordApplied(a);  // the same regions applied again are no change
    history.recordApplied(b);

    RoiState roi = b;
    roi.xUnitsWavelength = true;  // the units are not the regions': they stay
    ASSERT_TRUE(history.undo(roi));
    EXPECT_TRUE(roi.roi1.on);
    EXPECT_FALSE(roi.roi2.on);
    EXPECT_TRUE(roi.xUnitsWavelength);
    // The apply after the undo records nothing.
    history.recordApplied(roi);
    ASSERT_TRUE(history.undo(roi));
    EXPECT_FALSE(roi.roi1.on);
    EXPECT_EQ(roi.roi1.maxX, whole.roi1.maxX);
    EXPECT_FALSE(roi.roi1Placed);
    EXPECT_FALSE(history.undo(roi));
    EXPECT_FALSE(history.canUndo());
}

TEST(RoiUndoTest, OperationAndModeAreUndoneAndTheOldestStepGoesWhenFull) {
    RoiUndoHistory history(3);
    RoiState s = regions(1, 10);
    history.reset(s);
    s.subtract = false;
    history.recordApplied(s);
    s.projectionMean = false;
    history.recordApplied(s);
    for (std::int16_t x = 11; x <= 12; ++x) {
        s.roi1.maxX = x;
        history.recordApplied(s);
    }
    // Four changes, three kept: back to the first change (add), not to the start.
    RoiState roi = s;
    int undone = 0;
    while (history.undo(roi)) ++undone;
    EXPECT_EQ(undone, 3);
    EXPECT_FALSE(roi.subtract);
    EXPECT_TRUE(roi.projectionMean);

    // A new image forgets the steps of the old one.
    history.recordApplied(regions(2, 3));
    history.reset(RoiState{});
    EXPECT_FALSE(history.canUndo());
}

}  // namespace
}  // namespace quorvix
