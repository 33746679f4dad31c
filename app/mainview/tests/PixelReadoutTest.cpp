// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "PixelReadout.h"

#include <gtest/gtest.h>

#include "ImageDerived.h"
#include "TestImages.h"

namespace quorvix {
namespace {

// Checks what is shown for the pixel under the mouse: its position, its intensity, its grey level
// against the display thresholds and, with a calibration, its wavelength. The fixture gives each
// test a fresh session; the test loads a small synthetic image into it, sets what the case needs
// and calls the readout functions. Columns count from 1, both in pixel positions and in the
// functions that generate the images.
class PixelReadoutTest : public ::testing::Test {
protected:
    RecordingErrorSink sink;
    // Has to follow sink, which makeSession receives: members are destroyed in reverse order, so
    // the sink outlives the session.
    std::unique_ptr<Session> session = quorvix::testing::makeSession(sink);
};

TEST_F(PixelReadoutTest, MousePositionsAtTheImageBoxEdges) {
    quorvix::testing::loadIntImage(*session, 40, 30, [](int, int) { return 0; });
    struct Case {
        double x, y;
        int expectX, expectY;
    };
    // Mouse y runs down while rows run up, so the row is the height minus y: y = 1 gives 30 - 1 =
    // 29, and y = -3 gives 33, limited to 30.
    const Case cases[] = {
        {1, 15, 1, 15},          // left edge
        {40, 15, 40, 15},        // right edge
        {20, 1, 20, 29},         // top edge: height - 1
        {20, 30, 20, 1},         // bottom edge gives 0, shown as 1
        {20.5, 14.5, 20, 16},    // halves to even
        {-7, -3, 1, 30},         // outside while dragging: limited to the image
        {99, 99, 40, 1},
    };
    for (const Case& c : cases) {
        const PixelPosition p = pixelAt(session->image, c.x, c.y);
        EXPECT_EQ(p.x, c.expectX) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.expectY) << c.x << "," << c.y;
    }
}

TEST_F(PixelReadoutTest, GreyscaleAgainstTheDisplayThresholds) {
    // A 16-bit image holding the value of its column.
    quorvix::testing::loadIntImage(*session, 1200, 1, [](int x, int) { return x; }, 16);
    ASSERT_TRUE(computeDerivedValues(*session));
    session->display.thresholds.lowerInt = 100;
    session->display.thresholds.upperInt = 1100;
    // The grey level is (value - lower) * 255 / (upper - lower): column 600 gives 500 * 255 / 1000
    // = 127.5, shown as 128. The thresholds themselves count as inside and give 0 and 255; one
    // step further out, a text replaces the number.
    const struct {
        int x;
        const char* grey;
    } cases[] = {{600, "128"}, {99, "< T' hold"}, {1101, "> T' hold"}, {100, "0"}, {1100, "255"}};
    for (const auto& c : cases) EXPECT_EQ(greyscaleText(*session, {c.x, 1}), c.grey) << c.x;

    // Neither inversion changes the readout.
    session->display.displayInverted = true;
    EXPECT_EQ(greyscaleText(*session, {600, 1}), "128");
    session->analysis.intensityInverted = true;
    // Switched off again so that the intensity inversion is tested alone.
    session->display.displayInverted = false;
    EXPECT_EQ(greyscaleText(*session, {600, 1}), "128");

    const PixelReadout r = pixelReadout(*session, {600, 1});
    EXPECT_EQ(r.x, "600");
    EXPECT_EQ(r.y, "1");
    EXPECT_EQ(r.intensity, "600");
    EXPECT_FALSE(r.wavelength.has_value());
}

TEST_F(PixelReadoutTest, FlatImageAndFloatImage) {
    quorvix::testing::loadIntImage(*session, 4, 4, [](int, int) { return 7; });
    EXPECT_EQ(greyscaleText(*session, {2, 2}), "128");  // as the display shows a flat image

    // The three pixels hold 0.5, 1.0 and 1.5, which gives the range of 1.0 used below.
    quorvix::testing::loadFloatImage(*session, 3, 1, [](int x, int) { return 0.5f * static_cast<float>(x); });
    ASSERT_TRUE(computeDerivedValues(*session));
    EXPECT_EQ(greyscaleText(*session, {2, 1}), "128");  // (1.0 - 0.5) * 255 / 1.0 = 127.5
    EXPECT_EQ(greyscaleText(*session, {3, 1}), "255");
    EXPECT_FALSE(pixelReadout(*session, {3, 1}).intensity.empty());
}

TEST_F(PixelReadoutTest, WavelengthOnlyWithCalibration) {
    quorvix::testing::loadIntImage(*session, 10, 2, [](int x, int) { return x; });
    session->calibration.available = true;
    // The table counts from 0 and columns from 1, so entry 4 belongs to column 5. One decimal is
    // shown, and the half in 432.25 goes up.
    session->calibration.wavelength[4] = 432.25f;
    EXPECT_EQ(pixelReadout(*session, {5, 1}).wavelength, "432.3");
}

}  // namespace
}  // namespace quorvix
