// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Saturated pixels: the level of each data type and its precedence, clipped synthetic
// lamp lines against unclipped ones, the counts and columns of a region and the marks
// in the display buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "BuildDisplay.h"
#include "ErrorSink.h"
#include "Saturation.h"
#include "TestImages.h"

namespace quorvix {
namespace {

// Each type is checked by two routes, the lookup itself and saturationLevel with an empty setting,
// which must agree. Type 7 matches none of the other entries and stands for an unsupported type,
// which has no level, just like the two float types.
TEST(SaturationLevel, DataTypesGiveTheirLargestValueFloatsNone) {
    const struct {
        std::int16_t type;
        // The comparison with this value is exact. 9223372036854775807 has no exact double, so the
        // 64-bit literal is rounded up to 9223372036854775808 and the code has to return that same
        // double.
        std::optional<double> largest;
    } cases[] = {{8, 255.0},           {10, 127.0},         {16, 32767.0},          {20, 65535.0},
                 {32, 2147483647.0},   {40, 4294967295.0},  {64, 9223372036854775807.0},
                 {-32, std::nullopt},  {-64, std::nullopt}, {7, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(dataTypeLargestValue(c.type), c.largest);
        // Only the data type is filled in and no pixels are loaded, so the level can depend on
        // nothing but the type.
        ImageStore image;
        image.dataType = c.type;
        const SaturationLevel level = saturationLevel(image, SaturationSetting{});
        EXPECT_EQ(level.value, c.largest);
        EXPECT_EQ(level.source, c.largest ? SaturationSource::DataType : SaturationSource::None);
    }
}

// The sources are added one at a time without removing the weaker ones, so each step shows the new
// source winning over those still present. The second half removes them again in reverse on a
// float image, where nothing is left to fall back on at the end. The texts also fix the number
// format: whole levels have no decimals, 3000.5 keeps its one.
TEST(SaturationLevel, UserLevelOverKeywordOverDataType) {
    ImageStore image;
    image.dataType = 20;
    SaturationSetting setting;
    EXPECT_EQ(saturationLevelText(saturationLevel(image, setting)), "65535 (data type)");
    setting.keyword = SaturationKeyword{4095, "DATAMAX"};
    EXPECT_EQ(saturationLevelText(saturationLevel(image, setting)), "4095 (DATAMAX)");
    setting.userLevel = 3000.5;
    EXPECT_EQ(saturationLevelText(saturationLevel(image, setting)), "3000.5 (set)");
    // A float image takes a keyword or the user's level as well.
    image.dataType = -32;
    setting.userLevel.reset();
    EXPECT_EQ(saturationLevelText(saturationLevel(image, setting)), "4095 (DATAMAX)");
    setting.keyword.reset();
    EXPECT_EQ(saturationLevelText(saturationLevel(image, setting)), "None");
}

// A lamp frame: lines along X of Gaussian profile (sigma 1.5 px) in a band of rows, on a
// background of 2 % of the level, with Gaussian noise of 1 % of the level limited to 4
// sigmas. Clipped lines peak at 1.5 x the level and the camera clips them at it;
// unclipped ones peak at 0.9 x the level, so that even their noise stays below it.
struct LampCase {
    const char* name;
    std::int16_t dataType;
    std::optional<SaturationKeyword> keyword;
    // Empty when the user set nothing; a value here wins over the keyword, as in the last case of
    // the lamp table.
    std::optional<double> userLevel;
    double level;  // the level in force
};

// Pixel coordinates count from 1 and both band limits are inclusive, so the band has 16 - 8 + 1 =
// 9 rows.
constexpr int kWidth = 160, kHeight = 24, kBandLow = 8, kBandHigh = 16;
constexpr double kSigma = 1.5;
// Clipped and unclipped centres lie at least 20 px apart, more than 13 sigmas, so no line lifts a
// neighbour towards the level. Keep that distance when moving or adding lines.
const std::vector<int> kClipped = {20, 61, 118};
const std::vector<int> kUnclipped = {40, 90, 140};

// The generator is passed by reference so that each pixel continues the same random sequence; a
// copy would give each pixel the same noise.
double lampValue(int x, double level, std::mt19937& random) {
    std::normal_distribution<double> noise(0.0, 0.01 * level);
    double v = 0.02 * level;
    for (int c : kClipped) v += 1.5 * level * std::exp(-0.5 * (x - c) * (x - c) / (kSigma * kSigma));
    for (int c : kUnclipped) v += 0.9 * level * std::exp(-0.5 * (x - c) * (x - c) / (kSigma * kSigma));
    // The limit makes the outcome certain for any draw. An unclipped peak reaches at most 0.02 +
    // 0.9 + 0.04 = 0.96 of the level, while a clipped centre has at least 0.02 + 1.5 - 0.04 = 1.48
    // before clipping.
    v += std::clamp(noise(random), -0.04 * level, 0.04 * level);
    // A clipped pixel equals the level exactly, so the counting has to include pixels equal to the
    // level and not just those above it.
    return std::min(v, level);
}

void loadLamp(Session& s, const LampCase& c, unsigned seed) {
    std::mt19937 random(seed);
    // Rows outside the band get the plain background and draw no noise, so they stay at 2 % of the
    // level.
    const auto value = [&](int x, int y) { return y >= kBandLow && y <= kBandHigh ? lampValue(x, c.level, random) : 0.02 * c.level; };
    // Positive types take whole pixel values, negative ones floating point. Rounding down keeps a
    // clipped integer pixel exactly at its level, because the levels of the integer cases are
    // whole numbers.
    if (c.dataType > 0)
        testing::loadIntImage(s, kWidth, kHeight, [&](int x, int y) { return static_cast<std::int32_t>(std::floor(value(x, y))); },
                              c.dataType);
    else
        testing::loadFloatImage(s, kWidth, kHeight, [&](int x, int y) { return static_cast<float>(value(x, y)); },
                                c.dataType);
    // Both settings are assigned even when empty, since the session is reused and would otherwise
    // keep the keyword or user level of the case before.
    s.saturation.keyword = c.keyword;
    s.saturation.userLevel = c.userLevel;
}

TEST(SaturationLamp, ClippedLinesFlaggedEveryTimeUnclippedNever) {
    const LampCase cases[] = {
        {"unsigned byte", 8, std::nullopt, std::nullopt, 255},
        {"signed byte", 10, std::nullopt, std::nullopt, 127},
        {"signed 16 bit", 16, std::nullopt, std::nullopt, 32767},
        {"unsigned 16 bit", 20, std::nullopt, std::nullopt, 65535},
        {"12 bits in 16 (SATURATE)", 20, SaturationKeyword{4095, "SATURATE"}, std::nullopt, 4095},
        {"signed 32 bit", 32, std::nullopt, std::nullopt, 2147483647.0},
        {"float, DATAMAX", -32, SaturationKeyword{30000.25, "DATAMAX"}, std::nullopt, 30000.25},
        {"float, level set", -32, std::nullopt, 1000.5, 1000.5},
        {"set below the keyword", 20, SaturationKeyword{60000, "SATURATE"}, 50000.0, 50000},
    };
    RecordingErrorSink sink;
    auto s = testing::makeSession(sink);
    for (const LampCase& c : cases) {
        // Fixed seeds make a failure repeatable, and the trace names the case and seed that
        // failed.
        for (unsigned seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(::testing::Message() << c.name << ", seed " << seed);
            loadLamp(*s, c, seed);
            const SaturationLevel level = saturationLevel(*s);
            // The next line dereferences the level, so the test has to stop here when there is
            // none.
            ASSERT_TRUE(level.value);
            EXPECT_EQ(*level.value, c.level);

            // RoI 1 over the band's middle rows and most columns.
            s->roi.roi1 = RoiRect{true, 5, kBandLow + 2, kWidth - 5, kBandHigh - 2};
            const std::vector<std::int32_t> columns = saturatedRoi1Columns(*s);
            const std::set<std::int32_t> flagged(columns.begin(), columns.end());
            EXPECT_TRUE(std::is_sorted(columns.begin(), columns.end()));
            for (int line : kClipped) EXPECT_TRUE(flagged.count(line)) << "clipped line at " << line;
            for (std::int32_t column : columns) {
                // A clipped line saturates its centre and one column on each side: at 1 px the
                // profile is still 1.5 x 0.80 = 1.20 of the level, at 2 px only 1.5 x 0.41 = 0.62.
                // The tolerance of 2 columns therefore leaves one to spare.
                const bool nearClipped = std::any_of(kClipped.begin(), kClipped.end(),
                                                     [&](int line) { return std::abs(column - line) <= 2; });
                EXPECT_TRUE(nearClipped) << "column " << column << " holds no clipped line";
            }
            const SaturationCounts counts = saturationCounts(*s);
            ASSERT_TRUE(counts.image && counts.roi1);
            // The middle column of each clipped line is at the level in every row of the band.
            EXPECT_GE(*counts.roi1, static_cast<std::int64_t>(kClipped.size()) * (kBandHigh - kBandLow - 3));
            // The whole image sees all 9 band rows, so at least 3 x 9 = 27 pixels, against 3 x 5 =
            // 15 for the five rows of RoI 1. Both are lower bounds, as the neighbouring columns
            // add more.
            EXPECT_GE(*counts.image, static_cast<std::int64_t>(kClipped.size()) * (kBandHigh - kBandLow + 1));
            EXPECT_LE(*counts.roi1, *counts.image);
            // Outside the band nothing is saturated.
            EXPECT_EQ(countSaturated(s->image, c.level, RoiRect{true, 1, 1, kWidth, kBandLow - 1}), 0);
        }
    }
}

// The 1e30 only shapes the pixels; with neither keyword nor user level it never reaches the
// session. Without a level the counts are absent rather than zero, while the column list, which
// has no such state, is simply empty.
TEST(SaturationLamp, FloatImageWithoutLevelHasNone) {
    RecordingErrorSink sink;
    auto s = testing::makeSession(sink);
    loadLamp(*s, {"float", -32, std::nullopt, std::nullopt, 1e30}, 1);
    EXPECT_FALSE(saturationLevel(*s).value);
    const SaturationCounts counts = saturationCounts(*s);
    EXPECT_FALSE(counts.image);
    EXPECT_FALSE(counts.roi1);
    EXPECT_TRUE(saturatedRoi1Columns(*s).empty());
}

TEST(SaturationCount, LevelsBetweenIntegersAndBeyondThePixels) {
    RecordingErrorSink sink;
    auto s = testing::makeSession(sink);
    // Values 0 ... 99 in a 10 x 10 image.
    testing::loadIntImage(*s, 10, 10, [](int x, int y) { return (y - 1) * 10 + (x - 1); }, 32);
    const ImageStore& image = s->image;
    const RoiRect all = wholeImage(image);
    EXPECT_EQ(countSaturated(image, 90, all), 10);
    EXPECT_EQ(countSaturated(image, 89.5, all), 10);    // 90 ... 99
    EXPECT_EQ(countSaturated(image, 90.01, all), 9);    // 91 ... 99
    EXPECT_EQ(countSaturated(image, -1e300, all), 100);
    // This level does not fit a signed 32-bit pixel. It must give no hits, so it cannot be
    // narrowed to the pixel type before comparing.
    EXPECT_EQ(countSaturated(image, 4294967295.0, all), 0);
    // The rectangle is given as low x, low y, high x, high y, inclusive: columns 4 to 8 of row 10
    // hold 93 ... 97.
    EXPECT_EQ(countSaturated(image, 95, RoiRect{true, 4, 10, 8, 10}), 3);  // 95, 96, 97
    EXPECT_EQ(saturatedColumns(image, 95, all), (std::vector<std::int32_t>{6, 7, 8, 9, 10}));
    // Value 9 sits in column 10 of the first row, and the rows below bring in the other columns.
    // Each column is listed once, however many of its pixels are saturated.
    EXPECT_EQ(saturatedColumns(image, 9, all), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(saturatedColumns(image, 98, all), (std::vector<std::int32_t>{9, 10}));
    // A rectangle reaching outside the image counts what lies inside.
    EXPECT_EQ(countSaturated(image, 0, RoiRect{true, 9, 9, 20, 20}), 4);
}

TEST(SaturationMarks, DisplayBufferRedExactlyWhereSaturatedWhileShown) {
    RecordingErrorSink sink;
    auto s = testing::makeSession(sink);
    testing::loadIntImage(*s, 6, 4, [](int x, int y) { return x == 2 || (x == 5 && y == 3) ? 255 : 10 * x + y; }, 8);
    // The marks must have the same colour whether or not the grey scale is inverted.
    for (const bool inverted : {false, true}) {
        s->display.displayInverted = inverted;
        fillDisplayBuffer(*s);
        // The copy is taken between filling and marking, so it holds the unmarked grey for the
        // current inversion.
        const std::vector<std::uint8_t> grey(s->display.buffer.begin(), s->display.buffer.end());
        markSaturatedInDisplay(*s);
        for (int y = 1; y <= 4; ++y)
            for (int x = 1; x <= 6; ++x) {
                // Four bytes per pixel, row by row, starting blue, green, red. Pixel (5, 3) is
                // number 2 x 6 + 4 = 16 and starts at byte 64.
                const std::size_t at = 4 * static_cast<std::size_t>((y - 1) * 6 + (x - 1));
                const bool saturated = x == 2 || (x == 5 && y == 3);
                const std::uint8_t* p = &s->display.buffer[at];
                if (saturated) {
                    EXPECT_EQ(p[0], kMarkBlue);
                    EXPECT_EQ(p[1], kMarkGreen);
                    EXPECT_EQ(p[2], kMarkRed);
                } else {
                    // All four bytes are compared, so marking may not touch the fourth byte of an
                    // unsaturated pixel either.
                    EXPECT_TRUE(std::equal(p, p + 4, grey.begin() + static_cast<std::ptrdiff_t>(at))) << x << "," << y;
                }
            }
    }
    // Switched off, the buffer stays grey.
    s->saturation.showMarks = false;
    fillDisplayBuffer(*s);
    const std::vector<std::uint8_t> grey(s->display.buffer.begin(), s->display.buffer.end());
    markSaturatedInDisplay(*s);
    EXPECT_TRUE(std::equal(grey.begin(), grey.end(), s->display.buffer.begin()));
}

}  // namespace
}  // namespace quorvix
