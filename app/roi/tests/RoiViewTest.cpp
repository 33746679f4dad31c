// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include <gtest/gtest.h>

#include <filesystem>

#include "ConverterTestSupport.h"
#include "DisplayBitmap.h"
#include "DisplayThresholds.h"
#include "RoiChange.h"
#include "RoiImageBuild.h"
#include "RoiView.h"
#include "TestImages.h"

namespace quorvix {
namespace {

// Every test starts with a new session that keeps its temporary files in dir and reports errors to
// sink. Members are destroyed in reverse order, so session, declared last, goes first, while the
// sink and folder it was given still exist.
class RoiViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        session = testing::makeSession(sink);
        session->tempFolder = dir.path().string();
    }

    // The bounds are 1-based and inclusive: 300 to 399 gives 100 columns. An image has to be
    // loaded first, and applyRoiChange must follow the assignment so that the ROI image takes its
    // size from the new rectangle.
    void placeRoi1(std::int16_t minX, std::int16_t minY, std::int16_t maxX, std::int16_t maxY) {
        session->roi.roi1 = RoiRect{true, minX, minY, maxX, maxY};
        applyRoiChange(*session);
    }

    // Reads the first of the four bytes of a pixel. Rows follow each other without padding, so in
    // a 10 x 10 ROI pixel (1, 1) is at byte 0 and (10, 10) at 4 * (9 * 10 + 9) = 396.
    std::uint8_t greyAt(int column, int row) const {  // 1-based within the ROI, row 1 at the bottom
        return session->roiView.buffer[static_cast<std::size_t>(4 * ((row - 1) * session->roiImage.width + column - 1))];
    }

    convtest::TempDir dir;
    RecordingErrorSink sink;
    std::unique_ptr<Session> session;
};

TEST_F(RoiViewTest, BitmapOfAHundredByFiftyRoi) {
    testing::loadIntImage(*session, 400, 70, [](int x, int y) { return (x + y) % 256; });
    placeRoi1(300, 20, 399, 69);
    ASSERT_TRUE(loadRoiView(*session));
    EXPECT_FLOAT_EQ(session->roiView.baseFactor, 5.12f);
    EXPECT_EQ(session->roiView.zoomText, "100");
    const auto bytes = convtest::readBytes(displayBitmapPath(*session));
    // A BMP header of 54 bytes plus 100 * 50 pixels of 4 bytes makes 20054. The little-endian
    // header fields checked below are the file size at offset 2, the width at 18, the height at 22
    // and the size of the pixel data at 34.
    ASSERT_EQ(bytes.size(), 20054u);
    EXPECT_EQ(convtest::le32(bytes, 2), 20054u);
    EXPECT_EQ(convtest::le32(bytes, 18), 100u);
    EXPECT_EQ(convtest::le32(bytes, 22), 50u);
    EXPECT_EQ(convtest::le32(bytes, 34), 20000u);
    // The ROI picture starts with its bottom-left pixel.
    EXPECT_EQ(bytes[54], greyAt(1, 1));
    EXPECT_TRUE(sink.messages.empty());
}

// RoI 1 holds 20 pixels of 0, 60 of 50 and 20 of 100 (bins 0, 128, 255); the rest of
// the image is 1000, so the image's own extremes differ from the ROI's.
void loadThreeLevelRoi(Session& s, bool isFloat) {
    auto level = [](int x, int y) {
        if (x > 10) return 1000;
        // Numbers the ROI pixels 0 to 99 row by row from the bottom left. Pixel (10, 2) is number
        // 19 and still 0, (1, 3) is number 20 and the first 50, and rows 9 and 10 hold the 100s.
        const int i = (y - 1) * 10 + (x - 1);
        return i < 20 ? 0 : (i < 80 ? 50 : 100);
    };
    if (isFloat)
        testing::loadFloatImage(s, 20, 10, [&](int x, int y) { return static_cast<float>(level(x, y)); });
    else
        testing::loadIntImage(s, 20, 10, level);
    s.roi.roi1 = RoiRect{true, 1, 1, 10, 10};
    applyRoiChange(s);
    // The ROI image and its histogram are built here directly, so a test can call
    // computeRoiViewThresholds without going through loadRoiView.
    buildRoiImage(s);
    buildRoiHistogram(s);
}

TEST_F(RoiViewTest, ThresholdsWalkTheRoiHistogramWithTheMainPerCentValues) {
    // Lower 30 %: the walk reaches 30 pixels at bin 128 -> 50; upper 10 %: reached by
    // half of the top bin -> 100.
    DisplayThresholds& main = session->display.thresholds;
    // The per-cent values are set once, before the loads in the loop, so the test also relies on
    // them surviving an open. The reference stays valid because the session object itself is not
    // replaced.
    main.lowerPerCent = 30.0f;
    main.upperPerCent = 10.0f;
    struct Case {
        bool lowerOn, upperOn;
        std::int32_t lower, upper;
    };
    // The second case switches only the lower threshold off. The effective lower limit then falls
    // back to the ROI minimum 0, not to anything from the 1000s outside the ROI.
    for (const Case& c : {Case{true, true, 50, 100}, Case{false, true, 0, 100}}) {
        loadThreeLevelRoi(*session, false);  // an open switches the thresholds off
        main.lowerOn = c.lowerOn;
        main.upperOn = c.upperOn;
        computeRoiViewThresholds(*session);
        const RoiView& v = session->roiView;
        // Both texts show the result of the walk whatever the flags are; just lowerInt and
        // upperInt follow the flags.
        EXPECT_EQ(v.lowerText, "50");
        EXPECT_EQ(v.upperText, "100");
        EXPECT_EQ(v.lowerInt, c.lower);
        EXPECT_EQ(v.upperInt, c.upper);
    }

    loadThreeLevelRoi(*session, true);
    main.lowerOn = main.upperOn = true;
    computeRoiViewThresholds(*session);
    // The comparison of floats is exact, so the expected value has to come from the same bin
    // conversion and not from the literal 50 that the pixels hold.
    EXPECT_EQ(session->roiView.lowerFloat, floatThresholdOfBin(100.0f, 128, 255, 0.0f));
    EXPECT_EQ(session->roiView.upperFloat, 100.0f);
}

// The two inversions combine as an exclusive or: with both set they cancel out and the picture
// looks normal.
TEST_F(RoiViewTest, InversionInForceIsEitherInversionAlone) {
    struct Case {
        bool intensityInverted, invertDisplay, inverted;
    };
    for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true},
                          Case{true, true, false}}) {
        loadThreeLevelRoi(*session, false);
        session->analysis.intensityInverted = c.intensityInverted;
        session->roiView.invertDisplay = c.invertDisplay;
        ASSERT_TRUE(loadRoiView(*session));
        EXPECT_EQ(session->roiView.displayInverted, c.inverted);
        // Thresholds off: 0 ... 100 maps to 0 ... 255.
        EXPECT_EQ(greyAt(1, 1), c.inverted ? 255 : 0);
        EXPECT_EQ(greyAt(10, 10), c.inverted ? 0 : 255);

        // The toggle has to rewrite the buffer as well as flip the flag, since no loadRoiView runs
        // before the grey is read again. The darkest pixel therefore changes ends of the scale.
        ASSERT_TRUE(toggleRoiInvertDisplay(*session));
        EXPECT_EQ(session->roiView.invertDisplay, !c.invertDisplay);
        EXPECT_EQ(greyAt(1, 1), c.inverted ? 0 : 255);
    }
}

// The ROI covers columns 1 to 3, which all hold 5, so its own range is 0 and cannot serve as a
// divisor. Column 4 with 255 widens the image range to 250, which is used instead, while the
// thresholds themselves stay at 5.
TEST_F(RoiViewTest, FlatRoiIsScaledByTheImageRange) {
    testing::loadIntImage(*session, 4, 4, [](int x, int) { return x == 4 ? 255 : 5; });
    placeRoi1(1, 1, 3, 4);
    ASSERT_TRUE(loadRoiView(*session));
    EXPECT_EQ(session->roiView.lowerInt, 5);
    EXPECT_EQ(session->roiView.upperInt, 5);
    EXPECT_EQ(greyAt(2, 2), 0);  // (5 - 5) * 255 / 250
}

// RoI 2 is named just when RoI 1 is on too, and subtract matters only when both are on, where it
// picks the minus or plus sign.
TEST_F(RoiViewTest, FileNameCaptionNamesTheRegions) {
    session->names = ImageNames{"/data/", "Neon.bmp", ".bmp", "Neon"};
    struct Case {
        bool roi1On, roi2On, subtract;
        const char* caption;
    };
    for (const Case& c : {Case{false, true, true, "File name: Neon.bmp"}, Case{true, false, true, "File name: Neon.bmp   RoI1"},
                          Case{true, true, true, "File name: Neon.bmp   RoI1 - RoI2"},
                          Case{true, true, false, "File name: Neon.bmp   RoI1 + RoI2"}}) {
        session->roi.roi1.on = c.roi1On;
        session->roi.roi2.on = c.roi2On;
        session->roi.subtract = c.subtract;
        EXPECT_EQ(roiFileNameCaption(*session), c.caption);
    }
}

TEST_F(RoiViewTest, ReadoutMapsTheMouseToImagePixels) {
    testing::loadIntImage(*session, 400, 70, [](int x, int y) { return x * 10 + y; }, 32);
    session->image.valueFormat = "###0";
    session->calibration.available = true;
    // The wavelength array is 0-based while image columns are 1-based, so index 299 belongs to
    // column 300 and index 398 to column 399.
    session->calibration.wavelength[299] = 633.04f;
    session->calibration.wavelength[398] = 700.0f;
    placeRoi1(300, 20, 399, 69);
    ASSERT_TRUE(loadRoiView(*session));
    // Set after loadRoiView, which fills in thresholds of its own. The span of 505 puts 3020 below
    // the range, 4059 above it and 3093 inside.
    session->roiView.lowerInt = 3030;
    session->roiView.upperInt = 3535;
    struct Case {
        double mouseX, mouseY;
        const char *x, *y, *wavelength, *intensity, *grey;
    };
    // Mouse rows count downwards from the top edge, image rows upwards. The image row is 69 minus
    // the mouse row, so 26 gives 43, and 50 gives 19, which is held at the ROI's lowest row 20.
    // The image column is 299 plus the mouse column, with 5.5 counting as 6. The pixel value is
    // then x * 10 + y, for example 3050 + 43 = 3093.
    const Case cases[] = {
        {1, 50, "300", "20", "633.0", "3020", "< T' hold"},  // bottom-left pixel
        {-7, 99, "300", "20", "633.0", "3020", "< T' hold"},  // clamped
        {100, 0.4, "399", "69", "700.0", "4059", "> T' hold"},
        {100, 1, "399", "68", "700.0", "4058", "> T' hold"},  // the top edge reads one row lower
        {5.5, 26, "305", "43", "", "3093", "32"},  // (3093 - 3030) * 255 / 505 = 31.8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        const RoiReadout r = roiReadout(*session, c.mouseX, c.mouseY);
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.y, c.y);
        // A case with an empty wavelength text leaves the wavelength unchecked.
        if (*c.wavelength) {
            EXPECT_EQ(r.wavelength, c.wavelength);
        }
        EXPECT_EQ(r.intensity, c.intensity);
        EXPECT_EQ(r.grey, c.grey);
    }
}

}  // namespace
}  // namespace quorvix
