// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Projections: sums, means, extremes, thresholds, inversion, Area, caching, and the
// bit-exact agreement with a straightforward per-column / per-row loop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <span>
#include <vector>

#include "PlotTestSupport.h"
#include "Projection.h"
#include "RoiImageBuild.h"
#include "TestImages.h"

namespace quorvix {
namespace {

using testing::fillRoiImage;
using testing::loadFloatImage;
using testing::loadIntImage;
using testing::setRoi1;

// Holds what each test starts from: an error sink and a session made with it. The sink is declared
// first, so it exists before the session is made and is destroyed after it; keep that order. A
// test then loads an image, sets RoIs where needed, builds the ROI image and sets thresholds or
// flags, all before the first projection call, because an up-to-date projection is not computed
// again.
struct Fixture {
    RecordingErrorSink sink;
    std::unique_ptr<Session> s = testing::makeSession(sink);
};

// Copies elements first to last, both included. Projection arrays are indexed by the image column
// or row itself, counted from 1, so slice(x.sum, 2, 3) gives columns 2 and 3 and needs no shift by
// the RoI's corner.
std::vector<double> slice(const auto& arr, int first, int last) {
    return std::vector<double>(arr.begin() + first, arr.begin() + last + 1);
}

// 3 columns x 2 rows: bottom row 1 2 3, top row 4 5 6.
TEST(Projection, SumsMeansExtremesAndLimitsOverWholeImage) {
    Fixture f;
    // The formula gives 1 2 3 in row 1 and 4 5 6 in row 2, so the column sums are 1 + 4, 2 + 5 and
    // 3 + 6, and the row sums are 6 and 15.
    loadIntImage(*f.s, 3, 2, [](int x, int y) { return x + 3 * (y - 1); });
    fillRoiImage(*f.s);
    // The limits pick up this choice as scaleIsMean, which is checked below for both directions.
    // Sums and means are both computed whatever the flag says.
    f.s->roi.projectionMean = false;

    computeXProjection(*f.s);
    const XProjection& x = f.s->xProjection;
    EXPECT_EQ(slice(x.sum, 1, 3), (std::vector<double>{5, 7, 9}));
    EXPECT_EQ(slice(x.mean, 1, 3), (std::vector<double>{2.5, 3.5, 4.5}));
    EXPECT_EQ(x.sumMin, 5);
    EXPECT_EQ(x.sumMax, 9);
    EXPECT_EQ(x.meanMin, 2.5);
    EXPECT_EQ(x.meanMax, 4.5);
    EXPECT_TRUE(x.upToDate);
    EXPECT_EQ(f.s->area, 6);

    const ProjectionLimits& l = f.s->analysis.xLimits;
    EXPECT_FALSE(l.scaleIsMean);
    EXPECT_FALSE(l.lowerManual);
    EXPECT_FALSE(l.upperManual);
    EXPECT_EQ(l.sumLower, 5);
    EXPECT_EQ(l.sumUpper, 9);
    EXPECT_EQ(l.meanLower, 2.5);
    EXPECT_EQ(l.meanUpper, 4.5);
    EXPECT_EQ(l.sumLowerText, "5");
    EXPECT_EQ(l.meanUpperText, "4.5");

    computeYProjection(*f.s);
    const YProjection& y = f.s->yProjection;
    EXPECT_EQ(slice(y.sum, 1, 2), (std::vector<double>{6, 15}));
    EXPECT_EQ(slice(y.mean, 1, 2), (std::vector<double>{2, 5}));
    EXPECT_EQ(y.meanMin, 2);
    EXPECT_EQ(y.meanMax, 5);
    EXPECT_FALSE(f.s->analysis.yLimits.scaleIsMean);
}

// A value v becomes min + max - v. With the range 2 to 5, the pixels 2, 5, 3 turn into 5, 2, 4, so
// the smallest and largest values swap places and the extremes stay the same. The image has one
// row, so means equal sums.
TEST(Projection, InversionReflectsValuesWithinTheirRangeAndKeepsExtremes) {
    Fixture f;
    const int values[] = {2, 5, 3};
    loadIntImage(*f.s, 3, 1, [&](int x, int) { return values[x - 1]; });
    fillRoiImage(*f.s);
    f.s->analysis.intensityInverted = true;
    computeXProjection(*f.s);
    const XProjection& x = f.s->xProjection;
    EXPECT_EQ(slice(x.sum, 1, 3), (std::vector<double>{5, 2, 4}));
    EXPECT_EQ(slice(x.mean, 1, 3), (std::vector<double>{5, 2, 4}));
    EXPECT_EQ(x.sumMin, 2);
    EXPECT_EQ(x.sumMax, 5);
    EXPECT_EQ(f.s->analysis.xLimits.sumLower, 2);
    EXPECT_EQ(f.s->analysis.xLimits.sumUpper, 5);
}

// The extremes are those of the sums; the means come from the same columns.
TEST(Projection, MeanExtremesFollowTheColumnsOfTheSumExtremes) {
    Fixture f;
    // Column sums 6, 2, 9 over two rows; RoI 1 is columns 2 ... 3 only.
    const int bottom[] = {1, 1, 4};
    const int top[] = {5, 1, 5};
    loadIntImage(*f.s, 3, 2, [&](int x, int y) { return y == 1 ? bottom[x - 1] : top[x - 1]; });
    // Column 1, with sum 6, lies outside the RoI and must not count towards the extremes or the
    // area. Columns 2 and 3 have the sums 2 and 9, and over two rows the means 1 and 4.5.
    setRoi1(*f.s, 2, 1, 3, 2);
    fillRoiImage(*f.s);
    computeXProjection(*f.s);
    const XProjection& x = f.s->xProjection;
    EXPECT_EQ(slice(x.sum, 2, 3), (std::vector<double>{2, 9}));
    EXPECT_EQ(x.sumMin, 2);
    EXPECT_EQ(x.meanMin, 1);
    EXPECT_EQ(x.sumMax, 9);
    EXPECT_EQ(x.meanMax, 4.5);
    EXPECT_EQ(f.s->area, 4);
}

// Integer image 4 x 2, values 10 * x + y (11 ... 42), with data thresholds.
TEST(Projection, DataThresholdsLeavePixelsOutOfSumsAndAreaButNotOutOfTheDivisor) {
    struct Case {
        const char* name;
        std::int32_t lower, upper;
        std::vector<double> xSums;  // columns 1 ... 4
        std::vector<double> ySums;  // rows 1 ... 2
        std::int32_t area;
    };
    const Case cases[] = {
        {"both off (whole range)", 11, 42, {23, 43, 63, 83}, {104, 108}, 8},
        {"lower at 22", 22, 42, {0, 22, 63, 83}, {72, 96}, 5},
        {"upper at 31", 11, 31, {23, 43, 31, 0}, {63, 34}, 5},
        {"lower and upper equal to a pixel", 32, 32, {0, 0, 32, 0}, {0, 32}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new session for every case: a projection left up to date by the previous case would be
        // returned unchanged, whatever the new thresholds are.
        Fixture f;
        loadIntImage(*f.s, 4, 2, [](int x, int y) { return 10 * x + y; });
        fillRoiImage(*f.s);
        f.s->analysis.dataThresholds.lowerInt = c.lower;
        f.s->analysis.dataThresholds.upperInt = c.upper;
        computeXProjection(*f.s);
        EXPECT_EQ(slice(f.s->xProjection.sum, 1, 4), c.xSums);
        // The divisor is the number of rows in the RoI, not the number of pixels that passed. With
        // the lower threshold at 22, column 2 keeps only the pixel 22, yet its mean is 22 / 2 =
        // 11.
        EXPECT_EQ(f.s->xProjection.mean[2], c.xSums[1] / 2);
        EXPECT_EQ(f.s->area, c.area);
        computeYProjection(*f.s);
        EXPECT_EQ(slice(f.s->yProjection.sum, 1, 2), c.ySums);
        EXPECT_EQ(f.s->yProjection.mean[1], c.ySums[0] / 4);
        // The area counts passing pixels, so it must come out the same after either direction.
        EXPECT_EQ(f.s->area, c.area);
    }
}

// Values equal to a bound are kept, so 1.5 and 2.5 both count. A NaN must be left out and must not
// spread into the sum: column 2 holds only NaN and 9, and its sum is 0. The area is 3, for 1.5,
// 2.5 and 2.
TEST(Projection, FloatThresholdsIncludeTheirBoundsAndNeverANaN) {
    Fixture f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Column 1: 1.5 (= lower), 2.5 (= upper); column 2: NaN, 9 (above); column 3: 2, 0.5 (below).
    const float px[2][3] = {{1.5f, nan, 2.0f}, {2.5f, 9.0f, 0.5f}};
    loadFloatImage(*f.s, 3, 2, [&](int x, int y) { return px[y - 1][x - 1]; });
    fillRoiImage(*f.s);
    f.s->analysis.dataThresholds.lowerFloat = 1.5f;
    f.s->analysis.dataThresholds.upperFloat = 2.5f;
    computeXProjection(*f.s);
    const XProjection& x = f.s->xProjection;
    EXPECT_EQ(slice(x.sum, 1, 3), (std::vector<double>{4.0, 0.0, 2.0}));
    EXPECT_EQ(slice(x.mean, 1, 3), (std::vector<double>{2.0, 0.0, 1.0}));
    // An empty column must give +0. The comparison above cannot tell, since -0.0 == 0.0 holds, so
    // the sign bit is checked separately.
    EXPECT_FALSE(std::signbit(x.sum[2]));
    EXPECT_EQ(f.s->area, 3);
}

// RoI 1 rows 1 ... 2 minus RoI 2 rows 3 ... 4: the test reads the RoI 1 pixel, the sum
// adds the difference.
TEST(Projection, ThresholdTestReadsTheImageAtRoi1WhileTheDifferenceIsAdded) {
    Fixture f;
    const int px[4][2] = {{5, 20}, {30, 40}, {1, 15}, {10, 10}};  // rows 1 ... 4
    loadIntImage(*f.s, 2, 4, [&](int x, int y) { return px[y - 1][x - 1]; });
    setRoi1(*f.s, 1, 1, 2, 2);
    // RoI 2 starts two rows after RoI 1, so row 1 is paired with row 3 and row 2 with row 4. The
    // pixel 20 in column 2 therefore loses 15, and 40 loses 10.
    f.s->roi.roi2 = RoiRect{true, 1, 3, 2, 4};
    f.s->roi.subtract = true;
    fillRoiImage(*f.s);
    f.s->analysis.dataThresholds.lowerInt = 10;  // excludes image value 5, keeps 20 (difference 5)
    computeXProjection(*f.s);
    const XProjection& x = f.s->xProjection;
    EXPECT_EQ(x.sum[1], 30 - 10);
    EXPECT_EQ(x.sum[2], (20 - 15) + (40 - 10));
    EXPECT_EQ(f.s->area, 3);
}

TEST(Projection, UpToDateProjectionIsReusedUntilInvalidated) {
    Fixture f;
    loadIntImage(*f.s, 4, 3, [](int x, int y) { return x * y; });
    fillRoiImage(*f.s);
    computeXProjection(*f.s);
    ProjectionLimits& l = f.s->analysis.xLimits;
    // These four values are markers no computation would give for this image. If they survive the
    // next call, the cached result was reused; if they are gone after upToDate is cleared,
    // everything was computed again, including the limits.
    l.lowerManual = true;
    l.meanLower = -7;
    f.s->area = 999;
    f.s->xProjection.sum[1] = 12345;

    computeXProjection(*f.s);
    EXPECT_EQ(f.s->area, 999);
    EXPECT_TRUE(l.lowerManual);
    EXPECT_EQ(l.meanLower, -7);
    EXPECT_EQ(f.s->xProjection.sum[1], 12345);

    f.s->xProjection.upToDate = false;
    computeXProjection(*f.s);
    EXPECT_EQ(f.s->area, 12);
    // A fresh computation also drops manual limits: the flag is cleared and the lower limit
    // returns to the computed extreme.
    EXPECT_FALSE(l.lowerManual);
    EXPECT_EQ(l.meanLower, 2);  // column 1: (1 + 2 + 3) / 3
    EXPECT_EQ(f.s->xProjection.sum[1], 6);
}

TEST(Projection, RoiImageThatDoesNotMatchRoi1IsNotRead) {
    Fixture f;
    loadIntImage(*f.s, 4, 4, [](int x, int y) { return x + y; });
    fillRoiImage(*f.s);
    setRoi1(*f.s, 1, 1, 4, 4);
    // RoI 1 needs 4 x 4 = 16 pixels, so reading the ROI image would run past its end. Both
    // projections must stay marked as not up to date.
    f.s->roiImage.intPixels.resize(3);  // too small for the region
    computeXProjection(*f.s);
    computeYProjection(*f.s);
    EXPECT_FALSE(f.s->xProjection.upToDate);
    EXPECT_FALSE(f.s->yProjection.upToDate);
    // Here the ROI image fits RoI 1, with 5 x 4 = 20 pixels, but the threshold test reads the
    // image store itself. Column 5 of row 4 would be index 3 * 4 + 4 = 16, one past the 16 stored
    // pixels.
    setRoi1(*f.s, 1, 1, 5, 4);  // one column beyond the image, with a ROI image to match
    f.s->roiImage.width = 5;
    f.s->roiImage.intPixels.assign(20, 1);
    computeXProjection(*f.s);
    EXPECT_FALSE(f.s->xProjection.upToDate);
}

// Reference: the per-column and per-row loops exactly as the projection is defined,
// each value widened to double and added in order.
template <typename T>
void referenceProjections(const Session& s, std::vector<double>& xs, std::vector<double>& ys, int& area) {
    const RoiRect& r = s.roi.roi1;
    const auto& img = [&]() -> const PixelVector<T>& {
        if constexpr (std::is_same_v<T, float>) return s.image.floatPixels; else return s.image.intPixels;
    }();
    const std::span<const T> roi = [&] {
        if constexpr (std::is_same_v<T, float>) return roiFloatPixels(s.roiImage, s.image); else return roiIntPixels(s.roiImage, s.image);
    }();
    const auto& t = s.analysis.dataThresholds;
    T lo, hi;
    if constexpr (std::is_same_v<T, float>) { lo = t.lowerFloat; hi = t.upperFloat; } else { lo = t.lowerInt; hi = t.upperInt; }
    const auto pass = [&](int x, int y) {
        const T p = img[static_cast<std::size_t>((y - 1) * s.image.width + (x - 1))];
        // Both bounds are inclusive. A NaN fails p >= lo and is left out; the second half alone
        // would let it through.
        return p >= lo && !(p > hi);
    };
    const auto value = [&](int x, int y) {
        // The ROI image is addressed from RoI 1's corner with its own width as the row length,
        // while the threshold test above uses image coordinates and the image width.
        return static_cast<double>(roi[static_cast<std::size_t>((y - r.minY) * s.roiImage.width + (x - r.minX))]);
    };
    area = 0;
    xs.clear();
    for (int x = r.minX; x <= r.maxX; ++x) {
        double sum = 0;
        for (int y = r.minY; y <= r.maxY; ++y)
            if (pass(x, y)) { sum += value(x, y); ++area; }
        xs.push_back(sum);
    }
    ys.clear();
    for (int y = r.minY; y <= r.maxY; ++y) {
        double sum = 0;
        for (int x = r.minX; x <= r.maxX; ++x)
            if (pass(x, y)) sum += value(x, y);
        ys.push_back(sum);
    }
}

// Compares bytes rather than values, so +0 and -0 count as different and a last-bit rounding
// difference is caught. The size check comes first and keeps memcmp within both vectors.
bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Float sums depend on the order of the additions; integer sums of full-range values
// need more than 32 bits. Both must match the reference bit for bit.
TEST(Projection, SumsMatchTheDefiningLoopsBitForBit) {
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
    std::uniform_int_distribution<int> exponent(-3, 9);
    std::uniform_int_distribution<std::int32_t> whole(-(1 << 30), 1 << 30);  // RoI 1 + RoI 2 stays in 32 bits
    for (const bool isFloat : {true, false}) {
        SCOPED_TRACE(isFloat ? "float image" : "integer image");
        Fixture f;
        // Magnitudes range over many powers of ten, so adding in another order would usually round
        // differently and show up in the comparison.
        if (isFloat)
            loadFloatImage(*f.s, 41, 27, [&](int, int) { return mantissa(rng) * std::pow(10.0f, exponent(rng)); });
        else
            loadIntImage(*f.s, 41, 27, [&](int, int) { return whole(rng); });
        setRoi1(*f.s, 3, 2, 39, 24);  // 37 columns, 23 rows
        // Shifted by one row against RoI 1, so the ROI image holds the sum of each pixel and its
        // neighbour in the next row, while the thresholds still test the RoI 1 pixel alone.
        f.s->roi.roi2 = RoiRect{true, 3, 3, 39, 25};
        f.s->roi.subtract = false;
        fillRoiImage(*f.s);
        auto& t = f.s->analysis.dataThresholds;
        t.lowerFloat = -5.0e8f;
        t.upperFloat = 5.0e8f;
        t.lowerInt = -800000000;
        t.upperInt = 900000000;

        computeXProjection(*f.s);
        computeYProjection(*f.s);
        std::vector<double> xs, ys;
        int area = 0;
        if (isFloat)
            referenceProjections<float>(*f.s, xs, ys, area);
        else
            referenceProjections<std::int32_t>(*f.s, xs, ys, area);
        EXPECT_TRUE(sameBits(slice(f.s->xProjection.sum, 3, 39), xs));
        EXPECT_TRUE(sameBits(slice(f.s->yProjection.sum, 2, 24), ys));
        EXPECT_EQ(f.s->area, area);
        EXPECT_LT(area, 37 * 23);  // the thresholds did leave pixels out
        // Rows start at 2, so ys[3] is row 5. Its mean is divided by all 37 columns, even where
        // thresholds removed pixels.
        EXPECT_EQ(f.s->yProjection.mean[5], ys[3] / 37);
    }
}

// A ROI image of whole rows read in the image store: plain 32-bit sums where every
// pixel contributes and the sums stay inside 32 bits, the masked sums otherwise; both
// must match the defining loops bit for bit.
TEST(Projection, RoiImageReadInTheStoreGivesTheDefiningSums) {
    struct Case {
        const char* name;
        std::int32_t low, high;            // pixel values drawn from low ... high
        std::int32_t lowerInt, upperInt;   // data thresholds
        // True when the thresholds let all 41 * 23 = 943 pixels through. The last case is true as
        // well, but two pixels near 1 << 30 already reach the 32-bit limit, so its sums need the
        // wider path.
        bool everyPixel;
    };
    const Case cases[] = {
        {"thresholds at the extremes", 0, 255, 0, 255, true},
        {"thresholds beyond the extremes, negative values", -70000, 30000, -80000, 80000, true},
        {"thresholds cutting pixels", 0, 255, 40, 200, false},
        {"sums beyond 32 bits", -(1 << 30), 1 << 30, std::numeric_limits<std::int32_t>::min(),
         std::numeric_limits<std::int32_t>::max(), true},
    };
    std::mt19937 rng(777);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        std::uniform_int_distribution<std::int32_t> value(c.low, c.high);
        loadIntImage(*f.s, 41, 27, [&](int, int) { return value(rng); });
        // Columns 1 to 41 are the full image width, which makes the region whole rows that can be
        // read in place.
        setRoi1(*f.s, 1, 3, 41, 25);
        buildRoiImage(*f.s, RoiPixels::InStoreWherePlain);
        // Without this check the test could pass on a copied ROI image and never reach the path it
        // is meant for.
        ASSERT_TRUE(f.s->roiImage.inImageStore);
        auto& t = f.s->analysis.dataThresholds;
        t.lowerInt = c.lowerInt;
        t.upperInt = c.upperInt;
        computeXProjection(*f.s);
        computeYProjection(*f.s);
        std::vector<double> xs, ys;
        int area = 0;
        referenceProjections<std::int32_t>(*f.s, xs, ys, area);
        EXPECT_TRUE(sameBits(slice(f.s->xProjection.sum, 1, 41), xs));
        EXPECT_TRUE(sameBits(slice(f.s->yProjection.sum, 3, 25), ys));
        EXPECT_EQ(f.s->area, area);
        // Checks the test data itself: each case must really keep or cut pixels as its entry says.
        EXPECT_EQ(area == 41 * 23, c.everyPixel);
    }
}

}  // namespace
}  // namespace quorvix
