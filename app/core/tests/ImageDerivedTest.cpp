// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Derived image texts and the reset that follows every open.
#include <gtest/gtest.h>

#include <limits>

#include "CoreTestFixture.h"
#include "ImageDerived.h"
#include "CoreMessages.h"
#include "PostLoadReset.h"
#include "TestImages.h"

namespace quorvix::testing {
namespace {

// Checks how the display texts of an image are derived from its data type and extremes, and how
// the state left by earlier work is put back after a load. Sessions are filled from small pixel
// functions, so no converter takes part. A table row goes through loadExtremes into a fresh
// session, computeDerivedValues writes its results into the session's image, and the test reads
// them back there. The reset tests need a fixed order: load first, then dirtyEverything, then
// postLoadReset, because the reset takes its bounds and region sizes from the loaded image and the
// dirt must lie on top of it.
struct DerivedCase {
    bool isFloat;
    std::int16_t dataType;
    double minimum, maximum;
    const char* valueFormat;
    const char* minText;  // nullptr: not checked (exponent layouts are the formatter's)
    const char* maxText;
};

// Pixel coordinates count from 1, so x == 1 receives the minimum and x == 2 the maximum. The pixel
// kind and the data type are passed separately, so isFloat has to agree with the sign of dataType
// in the row. Integer extremes must fit an int32, whatever the type code says.
void loadExtremes(Session& s, const DerivedCase& c) {
    // A 2 x 1 image holding exactly the two extremes.
    if (c.isFloat)
        loadFloatImage(s, 2, 1, [&](int x, int) { return static_cast<float>(x == 1 ? c.minimum : c.maximum); },
                       c.dataType);
    else
        loadIntImage(s, 2, 1, [&](int x, int) { return static_cast<std::int32_t>(x == 1 ? c.minimum : c.maximum); },
                     c.dataType);
}

TEST(ImageDerived, PatternAndTextsFollowTypeAndMagnitude) {
    // The larger magnitude of the two extremes picks the pattern, so -999.5..0 is laid out like a
    // value just under 1000. A power of ten already belongs to the wider band: 7.5 gives "0.0000"
    // but 10 gives "#0.000". Integers change to the exponent layout between 99999 and 100000,
    // floats below 1 as well as at 100000. The rows sit on both sides of these borders, so moving
    // a limit by one makes a row fail.
    const DerivedCase cases[] = {
        {false, 8, 0, 255, "##0", "0", "255"},
        {false, 10, -128, 127, "##0", "-128", "127"},
        {false, 16, -3, 32767, "####0", "-3", "32767"},
        {false, 20, 0, 65535, "####0", "0", "65535"},
        {false, 32, -5, 99999, "####0", "-5", "99999"},
        {false, 32, 0, 100000, "#####E+#", nullptr, nullptr},
        {false, 40, -100000, 7, "#####E+#", nullptr, nullptr},
        {false, 64, 0, 12, "####0", "0", "12"},
        // The magnitude of the most negative int32 must not overflow.
        {false, 32, std::numeric_limits<std::int32_t>::min(), 0, "#####E+#", nullptr, nullptr},
        {true, -32, -0.25, 0.75, "#####E+###", nullptr, nullptr},
        {true, -32, 0, 7.5, "0.0000", "0.0000", "7.5000"},
        {true, -32, 0, 10, "#0.000", "0.000", "10.000"},
        {true, -64, -1, 0.5, "0.0000", "-1.0000", "0.5000"},
        {true, -32, 0, 100, "##0.00", "0.00", "100.00"},
        {true, -64, -999.5, 0, "##0.00", "-999.50", "0.00"},
        {true, -32, 0, 1000, "###0.0", "0.0", "1000.0"},
        {true, -32, 0, 10000, "####0", "0", "10000"},
        {true, -64, -100000, 0, "#####E+###", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.dataType << " " << c.minimum << ".." << c.maximum);
        RecordingErrorSink sink;
        auto s = makeSession(sink);
        loadExtremes(*s, c);
        // A failed assertion here ends the whole test, since the texts compared below would have
        // no meaning; the trace above names the row.
        ASSERT_TRUE(computeDerivedValues(*s));
        EXPECT_TRUE(sink.messages.empty());
        EXPECT_EQ(s->image.valueFormat, c.valueFormat);
        if (c.minText) {
            EXPECT_EQ(s->image.minText, c.minText);
        }
        if (c.maxText) {
            EXPECT_EQ(s->image.maxText, c.maxText);
        }
    }
}

TEST(ImageDerived, TypeNames) {
    const std::pair<int, const char*> names[] = {
        {8, "Unsigned byte"},
        {10, "Signed byte"},
        {16, "Signed integer (16 bit)"},
        {20, "Unsigned integer (16 bit)"},
        {32, "Signed integer (32 bit)"},
        {40, "Unsigned integer (32 bit)"},
        {64, "Signed integer (64 bit)"},
        {-32, "Single precision floating point"},
        {-64, "Double precision floating point"},
    };
    for (auto [code, name] : names) EXPECT_EQ(dataTypeName(code), name) << code;
    // Near misses of real codes are included: 33 is next to 32, and -16 is a valid code with the
    // wrong sign. Both functions have to refuse the same set, otherwise a type could have a
    // pattern but no name.
    for (int code : {0, 1, 7, -16, 33, 128}) {
        EXPECT_FALSE(dataTypeName(code)) << code;
        EXPECT_FALSE(valueFormatFor(code, 1)) << code;
    }
}

TEST(ImageDerived, UnrecognizedTypeIsReportedAndLeavesTextsAlone) {
    RecordingErrorSink sink;
    auto s = makeSession(sink);
    loadIntImage(*s, 2, 2, [](int x, int) { return x; }, 7);
    // The marker is a text that no pattern or number can produce, so a field that was written and
    // one that was left alone can be told apart.
    s->image.valueFormat = "keep";
    s->image.minText = "keep";
    EXPECT_FALSE(computeDerivedValues(*s));
    EXPECT_EQ(sink.messages, std::vector<std::string>{std::string(msg::kUnrecognizedDataType)});
    EXPECT_EQ(s->image.valueFormat, "keep");
    EXPECT_EQ(s->image.minText, "keep");
}

// Puts state that a user's work leaves behind into every record the reset covers.
void dirtyEverything(Session& s) {
    // Nearly every value here differs from what the reset writes, so a field the reset forgets
    // shows up in the checks. A new per-image field needs a line here as well as an expectation in
    // the test, or its reset goes unnoticed.
    s.analysis.intensityInverted = true;
    s.display.displayInverted = true;
    s.roiView.invertDisplay = true;
    // The order is on flag, text, integer and float, first for the lower and then for the upper
    // bound. The numbers 5 and 6 are not extremes of the images loaded before this call.
    s.analysis.dataThresholds = {true, "x", 5, 5.0f, true, "y", 6, 6.0f};
    s.display.thresholds.lowerOn = s.display.thresholds.upperOn = true;
    s.display.thresholds.lowerText = s.display.thresholds.upperText = "z";
    // This text is the exception: the reset is expected to leave it as it is.
    s.display.thresholds.lowerPerCentText = "1.50";
    s.mainZoom = {"300", 9.0f};
    s.roiView.zoomText = "50";
    s.roi.roi1 = {true, 2, 3, 40, 50};
    s.roi.roi2 = {true, 2, 60, 40, 107};
    // False is the dirty state for this flag and the next, because the reset turns both on.
    s.roi.subtract = false;
    s.roi.projectionMean = false;
    s.roi.rectanglesVisible = true;
    s.roi.dragActive = true;
    s.roi.roi1Placed = true;
    // Clearing the record first drops any size it had, so the width and height found after the
    // reset must have been written by the reset itself.
    s.roiImage = {};
    s.roiImage.upToDate = true;
    s.roiHistogram.upToDate = true;
    s.xProjection.upToDate = s.yProjection.upToDate = true;
    s.centroid.xUpToDate = s.centroid.yUpToDate = true;
}

TEST(PostLoadResetTest, ResetsEveryPerImageRecord) {
    RecordingErrorSink sink;
    auto s = makeSession(sink);
    // The remainder runs from 0 to 249, so the extremes are 3 (x = 1, y = 250) and 252 (x = 3, y =
    // 83). Both fit a byte and differ from the 5 and 6 of the dirty thresholds.
    loadIntImage(*s, 200, 512, [](int x, int y) { return 3 + (x * y) % 250; });
    dirtyEverything(*s);

    ASSERT_TRUE(postLoadReset(*s));
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(s->image.dataTypeName, "Unsigned byte");
    EXPECT_FALSE(s->analysis.intensityInverted);
    EXPECT_FALSE(s->display.displayInverted);
    EXPECT_FALSE(s->roiView.invertDisplay);

    const auto& d = s->analysis.dataThresholds;
    EXPECT_FALSE(d.lowerOn || d.upperOn);
    // Both threshold sets start at the image's own extremes while switched off. Their texts must
    // equal the derived ones, so the derived values have to be ready before the thresholds are
    // filled.
    EXPECT_EQ(d.lowerInt, s->image.intMin);
    EXPECT_EQ(d.upperInt, s->image.intMax);
    EXPECT_EQ(d.lowerText, s->image.minText);
    EXPECT_EQ(d.upperText, s->image.maxText);
    const auto& t = s->display.thresholds;
    EXPECT_FALSE(t.lowerOn || t.upperOn);
    EXPECT_EQ(t.lowerInt, s->image.intMin);
    EXPECT_EQ(t.upperInt, s->image.intMax);
    EXPECT_EQ(t.lowerText, s->image.minText);
    EXPECT_EQ(t.upperText, s->image.maxText);
    EXPECT_EQ(t.lowerPerCentText, "1.50");  // set afterwards from the initial values

    // The longer side decides the factor; the width of 200 would have given 5.12.
    EXPECT_FLOAT_EQ(s->mainZoom.baseFactor, 2.0f);  // 1024 / 512
    EXPECT_EQ(s->mainZoom.zoomText, "100");
    EXPECT_EQ(s->roiView.zoomText, "100");

    // Region bounds count from 1 and include the last pixel, so the full image ends at the width
    // and height themselves, not one less.
    const RoiRect whole1{false, 1, 1, 200, 512};
    const RoiRect whole2{true, 1, 1, 200, 512};  // RoI 2 keeps its on flag
    EXPECT_EQ(std::tie(s->roi.roi1.on, s->roi.roi1.minX, s->roi.roi1.minY, s->roi.roi1.maxX, s->roi.roi1.maxY),
              std::tie(whole1.on, whole1.minX, whole1.minY, whole1.maxX, whole1.maxY));
    EXPECT_EQ(std::tie(s->roi.roi2.on, s->roi.roi2.minX, s->roi.roi2.minY, s->roi.roi2.maxX, s->roi.roi2.maxY),
              std::tie(whole2.on, whole2.minX, whole2.minY, whole2.maxX, whole2.maxY));
    EXPECT_TRUE(s->roi.subtract);
    EXPECT_TRUE(s->roi.projectionMean);
    EXPECT_FALSE(s->roi.rectanglesVisible || s->roi.dragActive || s->roi.roi1Placed);
    EXPECT_EQ(s->roiImage.width, 200);
    EXPECT_EQ(s->roiImage.height, 512);

    EXPECT_FALSE(s->roiImage.upToDate || s->roiHistogram.upToDate);
    EXPECT_FALSE(s->xProjection.upToDate || s->yProjection.upToDate);
    EXPECT_FALSE(s->centroid.xUpToDate || s->centroid.yUpToDate);
}

TEST(PostLoadResetTest, FloatImageThresholdsAndNonPowerOfTwoZoom) {
    RecordingErrorSink sink;
    auto s = makeSession(sink);
    loadFloatImage(*s, 3000, 7, [](int x, int) { return x == 1 ? -2.5f : 7.25f; });
    dirtyEverything(*s);
    ASSERT_TRUE(postLoadReset(*s));
    EXPECT_EQ(s->analysis.dataThresholds.lowerFloat, -2.5f);
    EXPECT_EQ(s->analysis.dataThresholds.upperFloat, 7.25f);
    EXPECT_EQ(s->display.thresholds.lowerFloat, -2.5f);
    EXPECT_EQ(s->display.thresholds.upperFloat, 7.25f);
    // The larger magnitude is 7.25, below 10, which gives four decimals for both bounds, including
    // the negative one.
    EXPECT_EQ(s->display.thresholds.lowerText, "-2.5000");
    // An image wider than 1024 gets a factor below 1, here about 0.341. The comparison is exact,
    // so the factor must be the float quotient of the two numbers.
    EXPECT_EQ(s->mainZoom.baseFactor, 1024.0f / 3000.0f);
}

// An unknown data type is reported, yet nothing may keep the previous image's bounds.
TEST(PostLoadResetTest, UnrecognizedTypeStillResetsRegionsAndCaches) {
    RecordingErrorSink sink;
    auto s = makeSession(sink);
    loadIntImage(*s, 30, 20, [](int x, int) { return x; }, 99);
    dirtyEverything(*s);
    // The false result reports the type alone; the checks below show that the rest of the reset
    // has still run.
    EXPECT_FALSE(postLoadReset(*s));
    EXPECT_EQ(sink.messages, std::vector<std::string>{std::string(msg::kUnrecognizedDataType)});
    EXPECT_EQ(s->roi.roi1.maxX, 30);
    EXPECT_EQ(s->roi.roi2.maxY, 20);
    EXPECT_EQ(s->roiImage.width, 30);
    EXPECT_FALSE(s->roiImage.upToDate);
    EXPECT_FALSE(s->analysis.intensityInverted);
    EXPECT_EQ(s->display.thresholds.upperInt, 30);
    // dirtyEverything left "z" here. The bound's text has to follow the new maximum of 30 even
    // though type 99 has no pattern to format it with.
    EXPECT_EQ(s->display.thresholds.upperText, "30");
}

}  // namespace
}  // namespace quorvix::testing
