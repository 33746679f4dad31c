// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "Zoom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvix {
namespace {

// A half goes to the even neighbour, so 57.50 gives 58 while 2.50 gives 2 and 86.50 gives 86. A
// result of 0 is still a number here; refusing it is left to usableZoomPercent.
TEST(ZoomTest, PercentRoundsHalvesToEvenAndRefusesWhatIsNotA16BitNumber) {
    struct Case {
        const char* text;
        std::optional<int> percent;
    };
    const std::vector<Case> cases = {
        {"100", 100},   {"57.50", 58},   {"2.50", 2},         {"172.80", 173}, {"86.50", 86},
        {"1.67", 2},    {"0.4", 0},      {"32767", 32767},    {"32768", std::nullopt},
        {"abc", std::nullopt}, {"", std::nullopt}, {"1,5", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(zoomPercent(c.text), c.percent) << c.text;
}

// Each step multiplies or divides the rounded percentage by 1.2, not the text's exact value. That
// shows after 172.80: it counts as 173 and gives 207.60, where the exact product would be 207.36.
TEST(ZoomTest, ZoomInAndOutStepFromTheWholeNumberPercentage) {
    std::vector<std::string> in;
    std::string text = "100";
    for (int i = 0; i < 6; ++i) {
        text = zoomInText(*zoomPercent(text));
        in.push_back(text);
    }
    EXPECT_EQ(in, (std::vector<std::string>{"120.00", "144.00", "172.80", "207.60", "249.60", "300.00"}));

    // The same rounding applies on the way down: 83.33 counts as 83 and gives 69.17, and 57.50
    // counts as 58 and gives 48.33.
    std::vector<std::string> out;
    text = "100";
    for (int i = 0; i < 5; ++i) {
        text = zoomOutText(*zoomPercent(text));
        out.push_back(text);
    }
    EXPECT_EQ(out, (std::vector<std::string>{"83.33", "69.17", "57.50", "48.33", "40.00"}));

    // Far enough out, Zoom Out stops at 1.67 (z = 2).
    for (int i = 0; i < 40; ++i) text = zoomOutText(*zoomPercent(text));
    // This is a fixed point: 2 / 1.2 is 1.67, which rounds back to 2, so further steps repeat the
    // same text.
    EXPECT_EQ(text, "1.67");
    EXPECT_EQ(zoomOutText(3), "2.50");
}

TEST(ZoomTest, RoiZoomDoublesAndHalvesTheWholeNumberPercentage) {
    struct Case {
        const char* from;
        const char* in;
        const char* out;
    };
    const std::vector<Case> cases = {
        {"100", "200.00", "50.00"},  {"200.00", "400.00", "100.00"}, {"57.50", "116.00", "29.00"},
        {"3", "6.00", "1.50"},       {"1.50", "4.00", "1.00"},       {"1", "2.00", "0.50"},
    };
    for (const Case& c : cases) {
        const int z = *zoomPercent(c.from);
        EXPECT_EQ(zoomInText(z, kRoiZoomStep), c.in) << c.from;
        EXPECT_EQ(zoomOutText(z, kRoiZoomStep), c.out) << c.from;
    }
    // Halving 1 % gives a text that shows no picture: 0.50 rounds to the even 0.
    EXPECT_EQ(usableZoomPercent("0.50"), std::nullopt);
    // The text must round to at least 1. That lets 0.51 through as 1, while -3 is a valid number
    // but too small.
    EXPECT_EQ(usableZoomPercent("1.50"), 2);
    EXPECT_EQ(usableZoomPercent("0.51"), 1);
    EXPECT_EQ(usableZoomPercent("-3"), std::nullopt);
    EXPECT_EQ(usableZoomPercent("abc"), std::nullopt);
}

// The scale is the percentage over 100 times the base factor, so 100 % at a factor of 0.5 gives
// 0.5.
TEST(ZoomTest, ScaleAndLimit) {
    EXPECT_FLOAT_EQ(zoomScale(100, 1024.0f / 2048.0f), 0.5f);
    EXPECT_FLOAT_EQ(zoomScale(200, 1.0f), 2.0f);
    // Window inner area 10000 x 8000 twips: the image box may reach 10000 - 1440 + 32767.
    EXPECT_TRUE(zoomWithinLimit(41327, 100, 1.0f, 10000, 8000));
    // One twip over the limit is refused. The height has its own limit, 8000 - 1440 + 32767 =
    // 39327, and the last case shows that the scaled size counts: 20664 * 2 = 41328.
    EXPECT_FALSE(zoomWithinLimit(41328, 100, 1.0f, 10000, 8000));
    EXPECT_FALSE(zoomWithinLimit(100, 39328, 1.0f, 10000, 8000));
    EXPECT_FALSE(zoomWithinLimit(20664, 100, 2.0f, 10000, 8000));
}

TEST(ZoomTest, FitTextIsTheRatioAsPerCent) {
    EXPECT_EQ(fitZoomText(5000, 15000), "33.33");
    // The viewport's border makes an image that fits come out just under 100.
    EXPECT_EQ(fitZoomText(15330, 15360), "99.80");
}

// Refused entries such as 501 or 0 fall back to the current zoom of 100, both as pending value and
// in the box, and not to the 250 accepted earlier. 0.6 is kept as typed although it is below 1
// before rounding.
TEST(ZoomTest, CustomZoomBoxAcceptsOneToFiveHundred) {
    struct Case {
        const char* box;
        const char* pending;
        std::optional<std::string> replaced;
    };
    // Current zoom "100", last accepted value "250".
    const std::vector<Case> cases = {
        {"", "250", std::nullopt},   {"300", "300", std::nullopt}, {"500", "500", std::nullopt},
        {"1", "1", std::nullopt},    {"0.6", "0.6", std::nullopt}, {"501", "100", "100"},
        {"0", "100", "100"},         {"-5", "100", "100"},         {"abc", "100", "100"},
    };
    for (const Case& c : cases) {
        const CustomZoomEdit edit = customZoomEdit(c.box, "100", "250");
        EXPECT_EQ(edit.pendingZoomText, c.pending) << c.box;
        EXPECT_EQ(edit.replaceBoxText, c.replaced) << c.box;
    }
}

}  // namespace
}  // namespace quorvix
