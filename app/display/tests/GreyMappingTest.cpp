// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Grey mapping of values between display thresholds, and the grey inversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>
#include <span>

#include "BuildDisplay.h"
#include "GreyMapping.h"
#include "NumberFormat.h"
#include "TestImages.h"

namespace quorvix {
namespace {

template <typename T, typename Scale>
std::vector<std::uint8_t> mapValues(const std::vector<T>& values, T lower, T upper, Scale fallbackScale,
                                    bool inverted = false) {
    std::vector<std::uint8_t> out(4 * values.size(), 0);
    mapToGrey(values, lower, upper, fallbackScale, out, inverted);
    return out;
}

// Every pixel must be g, g, g, 0.
void expectPixel(std::span<const std::uint8_t> out, std::size_t i, int grey) {
    EXPECT_EQ(out[4 * i], grey) << "pixel " << i;
    EXPECT_EQ(out[4 * i + 1], grey) << "pixel " << i;
    EXPECT_EQ(out[4 * i + 2], grey) << "pixel " << i;
    EXPECT_EQ(out[4 * i + 3], 0) << "pixel " << i;
}

TEST(NearestEvenSmall, MatchesHalfEvenRounding) {
    for (double x : {0.5, 1.5, 2.5, 127.5, 128.5, 4094.5, 4095.5, -0.5, -1.5, -2.5, 0.49999999999999994,
                     2.5000000000000004, 1e12 + 0.5, 1e12 + 1.5, 3.0, -7.25})
        EXPECT_EQ(nearestEvenSmall(x), roundHalfEven(x)) << x;
    for (float x : {0.5f, 1.5f, 2.5f, 188.5f, 239.5f, 4092.5f, 4095.5f, -2.5f, 0.49999997f, 2.5000002f})
        EXPECT_EQ(nearestEvenSmall(x), static_cast<float>(roundHalfEven(x))) << x;
}

TEST(MapToGrey, Type8ImageWithThresholdsOffShowsEachValueAsItself) {
    RecordingErrorSink sink;
    auto session = testing::makeSession(sink);
    testing::loadIntImage(*session, 16, 16, [](int x, int y) { return (y - 1) * 16 + (x - 1); });
    mapToGrey(*session);
    ASSERT_EQ(session->display.buffer.size(), 4u * 256u);
    for (int v = 0; v < 256; ++v) expectPixel(session->display.buffer, static_cast<std::size_t>(v), v);
}

struct IntCase {
    std::int32_t lower, upper;
    std::int64_t fallbackScale;
    std::int32_t value;
    int grey;
};

TEST(MapToGrey, IntegerValuesRoundHalvesToEvenWithExactProducts) {
    const IntCase cases[] = {
        // scale 10: halves 25.5, 76.5, 127.5, 178.5, 229.5 go to the even neighbour
        {0, 10, 255, -1, 0}, {0, 10, 255, 0, 0},    {0, 10, 255, 1, 26},   {0, 10, 255, 3, 76},
        {0, 10, 255, 5, 128}, {0, 10, 255, 7, 178}, {0, 10, 255, 9, 230},  {0, 10, 255, 10, 255},
        {0, 10, 255, 11, 255},
        // thresholds inside the data: equal to lower is black, equal to upper white
        {100, 200, 1000, 99, 0}, {100, 200, 1000, 100, 0}, {100, 200, 1000, 150, 128},
        {100, 200, 1000, 200, 255}, {100, 200, 1000, 201, 255},
        // (v - lower) * 255 far beyond 32 bits: 6e8 * 255 / 2e9 = 76.5, 2e8 * 255 / 2e9 = 25.5
        {0, 2000000000, 2000000000, 600000000, 76}, {0, 2000000000, 2000000000, 200000000, 26},
        {0, 2000000000, 2000000000, 1999999999, 255},
        // a scale (4e9) that itself does not fit 32 bits
        {-2000000000, 2000000000, 4000000000, 0, 128}, {-2000000000, 2000000000, 4000000000, -2000000000, 0},
        {-2000000000, 2000000000, 4000000000, 2000000000, 255},
        // lower equal to upper: the fallback scale applies, the value itself is black
        {50, 50, 200, 50, 0}, {50, 50, 200, 49, 0}, {50, 50, 200, 51, 255},
        // lower equal to upper on a flat image: scale 0, the fixed grey
        {7, 7, 0, 7, kFlatGrey}, {7, 7, 0, 6, 0}, {7, 7, 0, 8, 255},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "lower " << c.lower << " upper " << c.upper << " value " << c.value);
        EXPECT_EQ(greyLevel(c.value, c.lower, c.upper, c.fallbackScale), c.grey);
        // One pixel is computed directly; a large image of moderate range goes through
        // a table of every value's grey. Both must agree, and so must the inversion.
        for (const std::size_t copies : {std::size_t{1}, std::size_t{70000}}) {
            for (const bool inverted : {false, true}) {
                const std::vector<std::int32_t> values(copies, c.value);
                const auto out = mapValues(values, c.lower, c.upper, c.fallbackScale, inverted);
                expectPixel(out, 0, inverted ? 255 - c.grey : c.grey);
                expectPixel(out, copies - 1, inverted ? 255 - c.grey : c.grey);
            }
        }
    }
}

TEST(MapToGrey, LargeImagesMapEveryValueAsTheFormulaDoes) {
    // Large images are mapped through a table; it must agree with the formula at every
    // grey boundary, ties included. Span 510,000: (v - lower) * 255 / span = d / 2000,
    // so every odd multiple of 1000 is a tie.
    struct Case {
        std::int32_t lower, upper;
    };
    for (const Case c : {Case{-7, 509993}, Case{100, 612}, Case{-2000000000, 2000000000}}) {
        SCOPED_TRACE(::testing::Message() << c.lower << " ... " << c.upper);
        const std::int64_t span = std::int64_t{c.upper} - c.lower;
        std::vector<std::int32_t> values;
        for (std::int64_t k = -1; k <= 511; ++k)
            for (const std::int64_t delta : {-1, 0, 1}) {
                const std::int64_t v = c.lower + k * span / 510 + delta;
                if (v >= INT32_MIN && v <= INT32_MAX) values.push_back(static_cast<std::int32_t>(v));
            }
        values.resize(std::max<std::size_t>(values.size(), 70000), c.upper);
        const auto out = mapValues(values, c.lower, c.upper, std::int64_t{1000});
        for (std::size_t i = 0; i < values.size(); ++i)
            ASSERT_EQ(out[4 * i], greyLevel(values[i], c.lower, c.upper, 1000)) << values[i];
    }
}

struct FloatCase {
    float lower, upper, fallbackScale, value;
    int grey;
};

TEST(MapToGrey, FloatValuesAreMappedInSinglePrecision) {
    const FloatCase cases[] = {
        // single precision gives exactly 188.5 (-> 188) where double gives 188.50001 (-> 189)
        {0.0f, 0x1.884b54p+0f, 1.0f, 0x1.21fd76p+0f, 188},
        // single 239.5 (-> 240), double 239.499996 (-> 239)
        {0.0f, 0x1.4acc66p+0f, 1.0f, 0x1.36b0eap+0f, 240},
        {-1.0f, 1.0f, 2.0f, 0.0f, 128},  // 127.5
        {-1.0f, 1.0f, 2.0f, -1.0f, 0},
        {-1.0f, 1.0f, 2.0f, 1.0f, 255},
        {-1.0f, 1.0f, 2.0f, -1.5f, 0},
        {-1.0f, 1.0f, 2.0f, 1.5f, 255},
        {0.25f, 0.25f, 0.0f, 0.25f, kFlatGrey},
        // (v - lower) * 255 beyond the float range: infinity for values at or above upper
        {0.0f, 2e36f, 1.0f, 1e36f, 128},
        {0.0f, 2e36f, 1.0f, 2e36f, 255},
        {0.0f, 2e36f, 1.0f, 3e36f, 255},
        // upper - lower itself beyond the float range: values outside still black and white
        {-3e38f, 3e38f, 1.0f, -3.4e38f, 0},
        {-3e38f, 3e38f, 1.0f, 3.4e38f, 255},
    };
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "lower " << c.lower << " upper " << c.upper << " value " << c.value);
        EXPECT_EQ(greyLevel(c.value, c.lower, c.upper, c.fallbackScale), c.grey);
        expectPixel(mapValues(std::vector<float>{c.value}, c.lower, c.upper, c.fallbackScale), 0, c.grey);
        expectPixel(mapValues(std::vector<float>{c.value}, c.lower, c.upper, c.fallbackScale, true), 0, 255 - c.grey);
    }
}

TEST(MapToGrey, VectorLanesMapAsTheFormulaDoes) {
    // Long enough rows go through vector lanes four or two pixels at a time, with a
    // scalar tail: every pixel of a row of edge values (in every lane position) must get
    // the grey of the plain formula, inverted or not.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> floatEdges{0x1.21fd76p+0f, 0x1.36b0eap+0f, -1.0f, 1.0f, 0.0f, -3.4e38f, 3.4e38f,
                                        1e-45f, -0.0f, 0.5f, 0.49999997f, inf, -inf, nan, 1e36f, 0x1.884b54p+0f};
    struct FloatRange {
        float lower, upper;
    };
    for (const FloatRange r : {FloatRange{0.0f, 0x1.884b54p+0f}, FloatRange{-1.0f, 1.0f}, FloatRange{0.0f, 2e36f},
                               FloatRange{-1e-40f, 1e-40f}}) {
        std::vector<float> values;
        for (int rotation = 0; rotation < 5; ++rotation)
            for (std::size_t i = 0; i < floatEdges.size(); ++i)
                values.push_back(floatEdges[(i + static_cast<std::size_t>(rotation)) % floatEdges.size()]);
        for (const bool inverted : {false, true}) {
            const auto out = mapValues(values, r.lower, r.upper, 1.0f, inverted);
            for (std::size_t i = 0; i < values.size(); ++i) {
                const int grey = greyLevel(values[i], r.lower, r.upper, 1.0f);
                ASSERT_EQ(out[4 * i], inverted ? 255 - grey : grey) << r.lower << " ... " << r.upper << ": " << values[i];
                ASSERT_EQ(out[4 * i + 3], 0);
            }
        }
    }
    // Integer spans too wide for a table, negative thresholds, values beyond them.
    struct IntRange {
        std::int32_t lower, upper;
    };
    for (const IntRange r : {IntRange{-7, 509993}, IntRange{INT32_MIN, INT32_MAX}, IntRange{-70000, -1}}) {
        std::vector<std::int64_t> candidates{INT32_MIN, INT32_MAX, 0, -1, std::int64_t{r.lower} - 1, std::int64_t{r.upper} + 1};
        for (std::int64_t k = 0; k <= 510; ++k)
            for (const std::int64_t delta : {-1, 0, 1})
                candidates.push_back(r.lower + k * (std::int64_t{r.upper} - r.lower) / 510 + delta);
        std::vector<std::int32_t> values;
        for (const std::int64_t v : candidates)
            if (v >= INT32_MIN && v <= INT32_MAX) values.push_back(static_cast<std::int32_t>(v));
        values.resize(std::max<std::size_t>(values.size(), 70001), r.upper);
        const auto out = mapValues(values, r.lower, r.upper, std::int64_t{1000}, true);
        for (std::size_t i = 0; i < values.size(); ++i)
            ASSERT_EQ(out[4 * i], 255 - greyLevel(values[i], r.lower, r.upper, 1000)) << values[i];
    }
}

TEST(MapToGrey, FlatImagesShowOneFixedGrey) {
    RecordingErrorSink sink;
    auto session = testing::makeSession(sink);
    testing::loadIntImage(*session, 3, 2, [](int, int) { return 42; });
    mapToGrey(*session);
    for (std::size_t i = 0; i < 6; ++i) expectPixel(session->display.buffer, i, kFlatGrey);

    testing::loadFloatImage(*session, 2, 2, [](int, int) { return -3.5f; });
    mapToGrey(*session);
    ASSERT_EQ(session->display.buffer.size(), 16u);
    for (std::size_t i = 0; i < 4; ++i) expectPixel(session->display.buffer, i, kFlatGrey);
}

TEST(MapToGrey, NonFiniteFloatsAndShortBuffersStayInBounds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const auto out = mapValues(std::vector<float>{nan, inf, -inf}, -1.0f, 1.0f, 2.0f);
    expectPixel(out, 0, 0);
    expectPixel(out, 1, 255);
    expectPixel(out, 2, 0);

    std::vector<std::uint8_t> shortOut(4, 9);  // room for one pixel only
    const std::vector<std::int32_t> values{0, 255};
    mapToGrey(values, 0, 255, 255, shortOut);
    EXPECT_EQ(shortOut, (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST(InvertGrey, ReplacesEachGreyByItsComplementAndKeepsTheFourthByte) {
    std::vector<std::uint8_t> buffer{0, 0, 0, 0, 255, 255, 255, 0, 10, 10, 10, 0, 1, 2, 3, 0};
    invertGrey(buffer);
    EXPECT_EQ(buffer, (std::vector<std::uint8_t>{255, 255, 255, 0, 0, 0, 0, 0, 245, 245, 245, 0, 254, 253, 252, 0}));
}

}  // namespace
}  // namespace quorvix
