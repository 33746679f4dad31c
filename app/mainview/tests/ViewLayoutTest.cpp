// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ViewLayout.h"

#include <gtest/gtest.h>

namespace quorvix {
namespace {

// All lengths are twips. The viewport border and the widths of the file name and the values frame
// are fixed here, so each test varies only the window and the image box, and the centred left
// positions can be worked out by hand.
LayoutInput imageInput(double sw, double sh, double boxW, double boxH) {
    LayoutInput in;
    in.innerWidth = sw;
    in.innerHeight = sh;
    in.state = MainViewState::Image;
    in.imageBoxWidth = boxW;
    in.imageBoxHeight = boxH;
    in.viewportBorder = 15;
    in.fileNameWidth = 6960;
    in.valuesWidth = 7080;
    return in;
}

// Both limits are exclusive: the width must exceed 1440 and the height must exceed 1848. The first
// two calls each sit on one limit with ample room in the other direction, so each limit is proved
// by itself; the third is one twip past both.
TEST(ViewLayoutTest, TooSmallWindowIsNotLaidOut) {
    EXPECT_FALSE(layoutMainWindow(imageInput(1440, 5000, 100, 100)).laidOut);
    EXPECT_FALSE(layoutMainWindow(imageInput(5000, 1848, 100, 100)).laidOut);
    EXPECT_TRUE(layoutMainWindow(imageInput(1441, 1849, 100, 100)).laidOut);
}

TEST(ViewLayoutTest, SmallImageShrinksTheViewportAndHidesBothScrollBars) {
    // The box fits in both directions, so the viewport takes exactly its size and is centred: left
    // is (20000 - 6000) / 2 = 7000. Vertically 720 twips are set aside before centring, which
    // gives a top of 4140.
    const LayoutResult r = layoutMainWindow(imageInput(20000, 12000, 6000, 3000));
    ASSERT_TRUE(r.laidOut);
    EXPECT_DOUBLE_EQ(r.viewport.width, 6000);
    EXPECT_DOUBLE_EQ(r.viewport.height, 3000);
    EXPECT_DOUBLE_EQ(r.viewport.left, 7000);
    EXPECT_DOUBLE_EQ(r.viewport.top, (12000 - 3000 - 720) / 2.0);
    EXPECT_FALSE(r.hScrollVisible);
    EXPECT_FALSE(r.vScrollVisible);
    EXPECT_EQ(r.hScrollMaximum, 0);
    EXPECT_DOUBLE_EQ(r.fileNameLeft, (20000 - 6960) / 2.0);
    EXPECT_DOUBLE_EQ(r.fileNameTop, r.viewport.top - 240);
    EXPECT_DOUBLE_EQ(r.valuesLeft, (20000 - 7080) / 2.0);
    EXPECT_DOUBLE_EQ(r.valuesTop, 12000 - 780);
    EXPECT_FALSE(r.paintLogo);
}

TEST(ViewLayoutTest, LargeImageGetsScrollBarsAlongTheViewport) {
    // Across, the viewport stops at 10000 - 1440 = 8560 and the remaining 21440 twips become the
    // scroll range. The height of 5000 still fits, so one direction scrolls while the other does
    // not.
    const LayoutResult r = layoutMainWindow(imageInput(10000, 8000, 30000, 5000));
    ASSERT_TRUE(r.laidOut);
    EXPECT_DOUBLE_EQ(r.viewport.width, 8560);
    EXPECT_DOUBLE_EQ(r.viewport.height, 5000);
    EXPECT_TRUE(r.hScrollVisible);
    EXPECT_FALSE(r.vScrollVisible);
    EXPECT_EQ(r.hScrollMaximum, 30000 - 8560);
    EXPECT_DOUBLE_EQ(r.hScrollTop, r.viewport.top + r.viewport.height);
    EXPECT_DOUBLE_EQ(r.hScrollLeft, r.viewport.left);
    EXPECT_DOUBLE_EQ(r.hScrollLength, r.viewport.width);
    EXPECT_DOUBLE_EQ(r.vScrollLeft, r.viewport.left + r.viewport.width);
    EXPECT_DOUBLE_EQ(r.vScrollTop, r.viewport.top);

    // An overflow beyond the 16-bit scroll range is kept within it.
    EXPECT_EQ(layoutMainWindow(imageInput(10000, 8000, 60000, 5000)).hScrollMaximum, 32767);
}

TEST(ViewLayoutTest, LogoAndClosedStatesShapeTheViewportToTheLogo) {
    // The zero box size is a placeholder: outside the Image state the layout works out the box
    // itself and returns it, less the 15 twip border on both sides.
    LayoutInput in = imageInput(20000, 6000, 0, 0);
    in.state = MainViewState::Logo;
    const LayoutResult wide = layoutMainWindow(in);
    // Height limits: 4560 high, width 4560 * 986 / 794.
    EXPECT_DOUBLE_EQ(wide.imageBoxHeight, 4560 - 30);
    EXPECT_DOUBLE_EQ(wide.imageBoxWidth, 4560.0 * 986 / 794 - 30);
    EXPECT_TRUE(wide.paintLogo);
    EXPECT_FALSE(wide.hScrollVisible);
    EXPECT_FALSE(wide.vScrollVisible);

    // With the window turned upright the width limits instead: 6000 - 1440 = 4560 wide, and the
    // height follows from the inverse ratio, about 3672 before the border comes off. Closed shares
    // this shape with Logo but must not ask for the logo to be painted.
    in.innerWidth = 6000;
    in.innerHeight = 20000;
    in.state = MainViewState::Closed;
    const LayoutResult tall = layoutMainWindow(in);
    EXPECT_DOUBLE_EQ(tall.imageBoxWidth, 4560 - 30);
    EXPECT_DOUBLE_EQ(tall.imageBoxHeight, 4560.0 * 794 / 986 - 30);
    EXPECT_FALSE(tall.paintLogo);
}

}  // namespace
}  // namespace quorvix
