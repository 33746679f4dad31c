// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "RoiChange.h"
#include "RoiImageBuild.h"
#include "TestImages.h"

namespace quorvix {
namespace {

// Builds the RoI image and its histogram from small generated images and compares every result
// with values worked out in the test. The order is load an image, place the regions, build the
// image, then build the histogram from it. Both results are cached behind upToDate flags in the
// session, so a second build has an effect only after something has marked them out of date.
// Regions count columns and rows from 1 with row 1 at the bottom, while the pixel arrays start at
// 0.
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();

class RoiImageTest : public ::testing::Test {
protected:
    // No image is loaded here. Each test loads its own, and the test for a session without pixels
    // depends on finding none.
    void SetUp() override { session = testing::makeSession(sink); }

    // Sets both regions and the operation, then passes them through applyRoiChange. That call
    // corrects the regions and marks the old RoI image out of date; without it a second build in
    // the same test would return the first result.
    void place(RoiRect r1, RoiRect r2, bool subtract) {
        session->roi.roi1 = r1;
        session->roi.roi2 = r2;
        session->roi.subtract = subtract;
        applyRoiChange(*session);
    }

    // Takes image coordinates and counts from RoI 1's lower left corner. With RoI 1 starting at
    // (2, 1) and a width of 5, (6, 3) becomes (3 - 1) * 5 + (6 - 2) = 14. It reads intPixels
    // directly, so it suits integer images that were copied, not ones read in the store.
    std::int32_t intAt(int x, int y) const {
        const RoiImage& r = session->roiImage;
        return r.intPixels[static_cast<std::size_t>((y - session->roi.roi1.minY) * r.width + (x - session->roi.roi1.minX))];
    }

    RecordingErrorSink sink;
    std::unique_ptr<Session> session;
};

TEST_F(RoiImageTest, WholeImageWhileRoiOneIsOffAlsoWhenRoiTwoIsOn) {
    // The values run from -137 at (30 columns, 20 rows) position x 1, y 20 up to 83 at x 30, y 1,
    // so both signs take part in the extremes.
    testing::loadIntImage(*session, 30, 20, [](int x, int y) { return 3 * x - 7 * y; });
    session->roi.roi2.on = true;  // takes no part while RoI 1 is off
    buildRoiImage(*session);
    const RoiImage& r = session->roiImage;
    ASSERT_TRUE(r.upToDate);
    EXPECT_EQ(r.width, 30);
    EXPECT_EQ(r.height, 20);
    EXPECT_TRUE(std::equal(session->image.intPixels.begin(), session->image.intPixels.end(), r.intPixels.begin()));
    EXPECT_EQ(r.intMin, session->image.intMin);
    EXPECT_EQ(r.intMax, session->image.intMax);
    EXPECT_TRUE(r.minMaxDiffer);
}

TEST_F(RoiImageTest, ElementFormulaForRoiOneCombinedWithRoiTwo) {
    // The square of y makes the difference between the regions depend on the row, so pairing the
    // wrong rows shows up. At x 100, y 10 the pair is 800 and 5600, giving -4800 when subtracted
    // and 6400 when added.
    auto value = [](int x, int y) { return x * 7 + y * y; };
    testing::loadIntImage(*session, 1024, 1016, value);
    for (bool subtract : {true, false}) {
        SCOPED_TRACE(subtract ? "RoI 1 - RoI 2" : "RoI 1 + RoI 2");
        place(RoiRect{true, 100, 10, 200, 60}, RoiRect{true, 100, 70, 200, 120}, subtract);
        buildRoiImage(*session);
        const RoiImage& r = session->roiImage;
        ASSERT_EQ(r.width, 101);
        ASSERT_EQ(r.height, 51);
        std::int32_t mn = kInt32Max, mx = kInt32Min;
        for (int y = 10; y <= 60; ++y)
            for (int x = 100; x <= 200; ++x) {
                // RoI 2 starts 60 rows above RoI 1 (70 - 10), so each pixel is paired with the one
                // in the same column 60 rows up.
                const std::int32_t expected = subtract ? value(x, y) - value(x, y + 60) : value(x, y) + value(x, y + 60);
                ASSERT_EQ(r.intPixels[static_cast<std::size_t>((x - 100) + 101 * (y - 10))], expected)
                    << "x " << x << " y " << y;
                mn = std::min(mn, expected);
                mx = std::max(mx, expected);
            }
        // The extremes must be those of the combined pixels, not of the source image or of either
        // region.
        EXPECT_EQ(r.intMin, mn);
        EXPECT_EQ(r.intMax, mx);
    }
}

TEST_F(RoiImageTest, FloatCombinationInSinglePrecision) {
    // The factor 0.1f makes most values inexact, so the result depends on the precision used in
    // the subtraction.
    auto value = [](int x, int y) { return 0.1f * static_cast<float>(x * x) + 1000.0f * static_cast<float>(y); };
    testing::loadFloatImage(*session, 8, 10, value);
    place(RoiRect{true, 2, 1, 5, 3}, RoiRect{true, 2, 8, 5, 10}, true);
    buildRoiImage(*session);
    const RoiImage& r = session->roiImage;
    float mn = 1e30f, mx = -1e30f;
    for (int y = 1; y <= 3; ++y)
        for (int x = 2; x <= 5; ++x) {
            // The expected value is rounded to float and compared exactly. RoI 2 lies 7 rows
            // higher (8 - 1), and a row of the result has 5 - 2 + 1 = 4 pixels.
            const float expected = value(x, y) - value(x, y + 7);
            EXPECT_EQ(r.floatPixels[static_cast<std::size_t>((y - 1) * 4 + (x - 2))], expected);
            mn = std::min(mn, expected);
            mx = std::max(mx, expected);
        }
    EXPECT_EQ(r.floatMin, mn);
    EXPECT_EQ(r.floatMax, mx);
}

TEST_F(RoiImageTest, FloatExtremesFollowTheElementOrder) {
    // The first element starts both extremes; later elements replace them only when
    // strictly below or above, so a NaN counts only as the first element and the sign
    // of a zero extreme is that of the first zero.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::vector<float> values;
        float min, max;
    };
    // The NaN sits in the middle, with the minimum after it and the maximum in the very last
    // element, so a scan that is upset by the NaN or leaves out the tail gives a wrong extreme.
    std::vector<float> longRun(21, 2.0f);
    longRun[9] = nan;
    longRun[14] = -3.0f;
    longRun[20] = 7.0f;
    const Case cases[] = {
        {"NaN first", {nan, 1, 2}, nan, nan},
        {"NaN later", {1, nan, 2}, 1, 2},
        {"NaN in a long run", longRun, -3, 7},
        {"plus zero first", {0.0f, -0.0f, 1}, 0.0f, 1},
        {"minus zero first", {-0.0f, 0.0f, -1}, -1, -0.0f},
        {"minus zero reached", {5, -0.0f, 0.0f}, -0.0f, 5},
        {"infinities", {1, inf, nan, -inf}, -inf, inf},
        {"infinity and NaN", {2, nan, -inf}, -inf, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto n = static_cast<std::int32_t>(c.values.size());
        // Each case becomes an image one row high, with its values in column order. No
        // applyRoiChange follows, so the loop relies on loading an image to make the previous RoI
        // image out of date.
        testing::loadFloatImage(*session, n, 1, [&](int x, int) { return c.values[static_cast<std::size_t>(x - 1)]; });
        buildRoiImage(*session);
        const RoiImage& r = session->roiImage;
        for (auto [got, want] : {std::pair{r.floatMin, c.min}, std::pair{r.floatMax, c.max}}) {
            // A NaN is not equal to itself, so it needs its own test.
            if (std::isnan(want)) {
                EXPECT_TRUE(std::isnan(got));
            } else {
                EXPECT_EQ(got, want);
                // Plus and minus zero compare equal, so the sign has to be checked separately.
                EXPECT_EQ(std::signbit(got), std::signbit(want));
            }
        }
    }
}

TEST_F(RoiImageTest, IdenticalRegionsSubtractToAFlatImage) {
    testing::loadIntImage(*session, 10, 10, [](int x, int) { return x; });
    // Pixels depend on the column alone, so rows 1 to 5 and rows 6 to 10 hold the same values and
    // each difference is 0. minMaxDiffer must then be false.
    place(RoiRect{true, 1, 1, 10, 5}, RoiRect{true, 1, 6, 10, 10}, true);
    buildRoiImage(*session);
    EXPECT_EQ(session->roiImage.intMin, 0);
    EXPECT_EQ(session->roiImage.intMax, 0);
    EXPECT_FALSE(session->roiImage.minMaxDiffer);
}

TEST_F(RoiImageTest, IntegerResultsOutsideThe32BitRangeAreClamped) {
    struct Case {
        std::int32_t a, b;  // RoI 1 pixel, RoI 2 pixel
        bool subtract;
        std::int32_t expected;
    };
    // Some rows sit exactly on the limit: -1 - kInt32Min is 2147483647 and fits, while 0 -
    // kInt32Min is one more and is clamped. kInt32Max + kInt32Min is -1, so large operands with a
    // result in range must come out unchanged.
    const Case cases[] = {
        {2000000000, 2000000000, false, kInt32Max},
        {-2000000000, -2000000000, false, kInt32Min},
        {kInt32Max, 0, false, kInt32Max},
        {kInt32Max, kInt32Min, false, -1},
        {kInt32Max - 1, 1, false, kInt32Max},
        {-2000000000, 2000000000, true, kInt32Min},
        {2000000000, -2000000000, true, kInt32Max},
        {-1, kInt32Min, true, kInt32Max},
        {0, kInt32Min, true, kInt32Max},
        {kInt32Min, 1, true, kInt32Min},
        {kInt32Min, -1, true, kInt32Min + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << (c.subtract ? " - " : " + ") << c.b);
        testing::loadIntImage(*session, 1, 2, [&](int, int y) { return y == 1 ? c.a : c.b; }, 32);
        // Each region is a single pixel, RoI 1 in row 1 and RoI 2 in row 2. Equal corners are
        // valid for applyRoiChange, although the dialog's Set refuses them.
        place(RoiRect{true, 1, 1, 1, 1}, RoiRect{true, 1, 2, 1, 2}, c.subtract);
        buildRoiImage(*session);
        EXPECT_EQ(intAt(1, 1), c.expected);
    }
}

TEST_F(RoiImageTest, ResultIsCachedUntilTheRegionsChange) {
    testing::loadIntImage(*session, 4, 4, [](int x, int) { return x; });
    buildRoiImage(*session);
    // Writing into the source array directly changes no flag, so the next build must still return
    // the old value 1.
    session->image.intPixels[0] = 99;
    buildRoiImage(*session);
    EXPECT_EQ(session->roiImage.intPixels[0], 1);
    // The regions are the same as before; calling applyRoiChange is enough to force a new build.
    applyRoiChange(*session);
    buildRoiImage(*session);
    EXPECT_EQ(session->roiImage.intPixels[0], 99);
}

TEST_F(RoiImageTest, BrokenRegionsNeverReadOutsideTheImage) {
    testing::loadIntImage(*session, 6, 6, [](int x, int y) { return x * 10 + y; });
    // Set without ApplyRoiChange, as a careless writer could: RoI 2's rows reach above
    // the image and RoI 1 runs past the right edge.
    session->roi.roi1 = RoiRect{true, 2, 1, 9, 3};
    session->roi.roi2 = RoiRect{true, 2, 5, 9, 7};
    // The build has to correct the regions itself, because nothing else has done so: column 9 is
    // cut to 6, and RoI 2 with its row 7 in a 6-row image is switched off.
    buildRoiImage(*session);
    const RoiImage& r = session->roiImage;
    EXPECT_EQ(r.width, 5);
    EXPECT_EQ(r.height, 3);
    EXPECT_FALSE(session->roi.roi2.on);
    // 6 * 10 + 3 = 63 is the plain RoI 1 pixel at the top right corner, so RoI 2 was left out of
    // the result.
    EXPECT_EQ(intAt(6, 3), 63);
}

TEST_F(RoiImageTest, NothingIsBuiltWithoutPixels) {
    buildRoiImage(*session);  // fresh session, no image
    EXPECT_FALSE(session->roiImage.upToDate);
}

// A RoI 1 of whole rows without RoI 2 is read in the image store, with the copy's
// pixels, extremes and histogram; any other region is still copied.
TEST_F(RoiImageTest, WholeRowsAreReadInTheStoreWithTheCopysResults) {
    struct Case {
        const char* name;
        RoiRect roi1, roi2;
        bool inStore;
    };
    const RoiRect roi2Off{false, 1, 12, 37, 21};
    // In the first case RoI 2 is on but does not prevent reading in the store, since it takes no
    // part while RoI 1 is off. The last one has whole rows as well, but a combination needs pixels
    // of its own.
    const Case cases[] = {
        {"whole image, RoI 1 off", RoiRect{false, 1, 1, 37, 23}, RoiRect{true, 1, 12, 37, 21}, true},
        {"band of whole rows", RoiRect{true, 1, 5, 37, 17}, roi2Off, true},
        {"narrower than the image", RoiRect{true, 2, 5, 37, 17}, roi2Off, false},
        {"RoI 2 subtracted", RoiRect{true, 1, 1, 37, 10}, RoiRect{true, 1, 12, 37, 21}, false},
    };
    for (const bool isFloat : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (isFloat ? ", float" : ", integer"));
            if (isFloat)
                testing::loadFloatImage(*session, 37, 23, [](int x, int y) {
                    return x == 3 && y == 9 ? -0.0f : 0.37f * static_cast<float>(x * y) - 11.5f * static_cast<float>(y);
                });
            else
                testing::loadIntImage(*session, 37, 23, [](int x, int y) { return (x * 7919 + y * 104729) % 1013 - 300; });
            place(c.roi1, c.roi2, true);
            // Without the second argument the build makes a copy, even for whole rows, and this
            // copy is the reference for the run below.
            buildRoiImage(*session);
            buildRoiHistogram(*session);
            // Taken by value, because the second build overwrites the session's RoI image and
            // histogram.
            const RoiImage copied = session->roiImage;
            const RoiHistogram copiedHistogram = session->roiHistogram;
            ASSERT_FALSE(copied.inImageStore);

            // Without this the cached copy would still count as up to date and the second build
            // would do nothing.
            session->regionChanged();
            buildRoiImage(*session, RoiPixels::InStoreWherePlain);
            buildRoiHistogram(*session);
            const RoiImage& r = session->roiImage;
            const ImageStore& image = session->image;
            ASSERT_TRUE(r.upToDate);
            EXPECT_EQ(r.inImageStore, c.inStore);
            EXPECT_EQ(r.width, copied.width);
            EXPECT_EQ(r.height, copied.height);
            if (isFloat) {
                // The accessors take the image store as well, since the pixels may lie there or in
                // the RoI image; the same call therefore works for both results.
                EXPECT_TRUE(std::ranges::equal(roiFloatPixels(r, image), roiFloatPixels(copied, image)));
                EXPECT_EQ(std::signbit(r.floatMin), std::signbit(copied.floatMin));
                EXPECT_EQ(r.floatMin, copied.floatMin);
                EXPECT_EQ(r.floatMax, copied.floatMax);
            } else {
                EXPECT_TRUE(std::ranges::equal(roiIntPixels(r, image), roiIntPixels(copied, image)));
                EXPECT_EQ(r.intMin, copied.intMin);
                EXPECT_EQ(r.intMax, copied.intMax);
            }
            // The accessor must give just the region, not the rest of the store: the band of rows
            // 5 to 17 has 37 * 13 = 481 of the 851 pixels.
            const std::size_t held = isFloat ? roiFloatPixels(r, image).size() : roiIntPixels(r, image).size();
            EXPECT_EQ(held, static_cast<std::size_t>(copied.width * copied.height));
            EXPECT_EQ(r.minMaxDiffer, copied.minMaxDiffer);
            EXPECT_EQ(session->roiHistogram.counts, copiedHistogram.counts);
            EXPECT_EQ(session->roiHistogram.logCounts, copiedHistogram.logCounts);
        }
}

TEST(RoiHistogramTest, BinsRoundHalfToEven) {
    struct Case {
        const char* name;
        std::vector<float> values;
        std::vector<int> bins;  // expected bin of each value
    };
    // A bin is (value - min) * 255 / (max - min), rounded with halves to even. For 0.5, 1.5, 2.5
    // the middle value gives 127.5 and goes to 128. When all values are equal the range would be
    // 0, so 255 stands in for it and everything falls into bin 0.
    const Case cases[] = {
        {"0.5 1.5 2.5", {0.5f, 1.5f, 2.5f}, {0, 128, 255}},
        {"all equal: range 255", {7.0f, 7.0f, 7.0f}, {0, 0, 0}},
        {"quarters", {0.0f, 1.0f, 2.0f, 3.0f, 4.0f}, {0, 64, 128, 191, 255}},  // 63.75, 127.5, 191.25
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingErrorSink sink;
        auto session = testing::makeSession(sink);
        const auto n = static_cast<std::int32_t>(c.values.size());
        testing::loadFloatImage(*session, n, 1, [&](int x, int) { return c.values[static_cast<std::size_t>(x - 1)]; });
        buildRoiImage(*session);
        buildRoiHistogram(*session);
        std::array<std::int32_t, 256> expected{};
        for (int b : c.bins) ++expected[static_cast<std::size_t>(b)];
        EXPECT_EQ(session->roiHistogram.counts, expected);
        // The logarithm is taken of count + 1, so an empty bin gives 0 and not minus infinity.
        for (std::size_t k = 0; k < 256; ++k)
            EXPECT_EQ(session->roiHistogram.logCounts[k], static_cast<float>(std::log(expected[k] + 1.0)));
        EXPECT_TRUE(session->roiHistogram.upToDate);
    }
}

TEST(RoiHistogramTest, IntegerRangeBeyond32BitProducts) {
    RecordingErrorSink sink;
    auto session = testing::makeSession(sink);
    // range 4e9: (0 - min) * 255 needs 64 bits; 0 lands on 127.5 -> 128.
    const std::int32_t values[] = {-2000000000, 0, 2000000000, 1};
    testing::loadIntImage(*session, 4, 1, [&](int x, int) { return values[x - 1]; }, 32);
    buildRoiImage(*session);
    buildRoiHistogram(*session);
    const auto& counts = session->roiHistogram.counts;
    // The smallest value falls into the first bin and the largest into the last, which holds even
    // when the range itself does not fit in 32 bits.
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[128], 2);  // 0 and 1 (127.500000064)
    EXPECT_EQ(counts[255], 1);
}

TEST(RoiHistogramTest, RebuiltAfterInvalidationOnly) {
    RecordingErrorSink sink;
    auto session = testing::makeSession(sink);
    testing::loadIntImage(*session, 3, 1, [](int x, int) { return x; });
    buildRoiImage(*session);
    buildRoiHistogram(*session);
    // Changes a source pixel without touching the flag. The value 2 was counted in bin 128 (127.5
    // rounded), and it stays there until the flag is cleared.
    session->roiImage.intPixels[1] = 1;
    buildRoiHistogram(*session);
    EXPECT_EQ(session->roiHistogram.counts[128], 1);
    session->roiHistogram.upToDate = false;
    buildRoiHistogram(*session);
    EXPECT_EQ(session->roiHistogram.counts[128], 0);
    // The changed pixel now equals the minimum, so it joins the first pixel in bin 0.
    EXPECT_EQ(session->roiHistogram.counts[0], 2);
}

}  // namespace
}  // namespace quorvix
