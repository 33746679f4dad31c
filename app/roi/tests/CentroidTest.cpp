// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include <gtest/gtest.h>

#include <vector>

#include "Centroid.h"
#include "NumberFormat.h"
#include "TestImages.h"

namespace quorvix {
namespace {

// Checks the centroid of RoI 1 in x and y and the texts shown for it. The tests write projection
// means straight into the session instead of projecting an image, so each expected value can be
// worked out by hand. Results are kept behind up-to-date flags, so a test that changes its input
// must clear the flag before computing again.
class CentroidTest : public ::testing::Test {
protected:
    void SetUp() override {
        session = testing::makeSession(sink);
        // Minimum 0, maximum 100: with the data thresholds off every mean takes part.
        testing::loadIntImage(*session, 20, 10, [](int x, int y) { return x == 1 && y == 1 ? 100 : 0; });
    }

    // Makes RoI 1 span as many columns as there are means. The mean array is indexed by the column
    // number itself, so the first value for column 10 goes into element 10.
    void xMeans(int first, const std::vector<double>& means) {
        session->roi.roi1.minX = static_cast<std::int16_t>(first);
        session->roi.roi1.maxX = static_cast<std::int16_t>(first + static_cast<int>(means.size()) - 1);
        for (std::size_t i = 0; i < means.size(); ++i) session->xProjection.mean[first + i] = means[i];
    }

    // Declared before the session that is given it, so it is destroyed after it.
    RecordingErrorSink sink;
    std::unique_ptr<Session> session;
};

TEST_F(CentroidTest, XWeightsAboveTheLowerDataThreshold) {
    struct Case {
        const char* name;
        std::vector<double> means;  // from column 10
        bool lowerOn;
        std::int32_t lower;
        double centroid;
        const char* shown;
    };
    // With the thresholds off the weights are the means: (10 + 33 + 60 + 65 + 14) / 15 = 182 / 15.
    // A lower threshold of 2 is subtracted and column 10 and 14 drop out, leaving weights 1, 3, 3:
    // (11 + 36 + 39) / 7 = 86 / 7. When no weight is left, the middle of the columns is taken.
    const Case cases[] = {
        {"thresholds off", {1, 3, 5, 5, 1}, false, 0, 182.0 / 15, "12.13"},
        {"lower threshold 2", {1, 3, 5, 5, 1}, true, 2, 86.0 / 7, "12.29"},
        {"all below: middle of RoI 1", {1, 1, 1, 1, 1, 1}, true, 2, 12.5, "12.50"},
        {"all on the baseline: middle", {2, 2, 2}, true, 2, 11.0, "11.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        xMeans(10, c.means);
        session->analysis.dataThresholds.lowerInt = c.lower;
        // Without this, later cases would get the first case's centroid back.
        session->centroid.xUpToDate = false;
        computeCentroidX(*session);
        EXPECT_DOUBLE_EQ(session->centroid.centroidX, c.centroid);
        EXPECT_TRUE(session->centroid.xUpToDate);
        EXPECT_EQ(centroidTexts(*session).x, c.shown);
    }
}

TEST_F(CentroidTest, YWeightsAboveTheProfileMinimumWithinTheThresholds) {
    YProjection& p = session->yProjection;
    session->roi.roi1.minY = 1;
    session->roi.roi1.maxY = 3;
    p.mean[1] = 2;
    p.mean[2] = 4;
    p.mean[3] = 6;
    p.meanMin = 2;
    computeCentroidY(*session);
    // The minimum 2 is subtracted from each mean, so the weights are 0, 2, 4 and the result is (2
    // * 2 + 3 * 4) / 6.
    EXPECT_DOUBLE_EQ(session->centroid.centroidY, 16.0 / 6);
    EXPECT_EQ(centroidTexts(*session).y, "2.67");

    // The upper data threshold drops row 3 (6 > 5): weights 0, 2 give row 2.
    session->analysis.dataThresholds.upperInt = 5;
    session->centroid.yUpToDate = false;
    computeCentroidY(*session);
    EXPECT_DOUBLE_EQ(session->centroid.centroidY, 2.0);
}

TEST_F(CentroidTest, ReusedWhileUpToDate) {
    xMeans(1, {0, 10});
    computeCentroidX(*session);
    EXPECT_DOUBLE_EQ(session->centroid.centroidX, 2.0);
    // The flag is left set on purpose: a new computation would give 1.5 from the equal means.
    session->xProjection.mean[1] = 10;
    computeCentroidX(*session);
    EXPECT_DOUBLE_EQ(session->centroid.centroidX, 2.0);
}

TEST_F(CentroidTest, FloatImagesUseTheFloatThresholds) {
    testing::loadFloatImage(*session, 20, 10, [](int x, int) { return 0.25f * static_cast<float>(x); });
    xMeans(1, {0.5, 1.5});
    // Weights 0 and 1 give column 2; a baseline of 0 would give 1.75.
    session->analysis.dataThresholds.lowerFloat = 0.5f;  // the int threshold (0) is not read
    computeCentroidX(*session);
    EXPECT_DOUBLE_EQ(session->centroid.centroidX, 2.0);
}

TEST_F(CentroidTest, WavelengthTextOnlyInWavelengthUnitsWithACalibration) {
    Session& s = *session;
    s.centroid.centroidX = 12.5;  // column 12 (half to even)
    s.area = 1234;
    // Wavelengths are indexed from 0, so element 11 belongs to column 12 and element 12 would show
    // up if 12.5 were rounded up.
    s.calibration.wavelength[11] = 612.34f;
    s.calibration.wavelength[12] = 700.0f;
    struct Case {
        bool calibrated, wavelengthUnits;
        const char* shown;
        bool right;
    };
    for (const Case& c : {Case{true, false, "No Cal", false}, Case{false, false, "No Cal", false},
                          Case{true, true, "612.3", true}}) {
        s.calibration.available = c.calibrated;
        s.roi.xUnitsWavelength = c.wavelengthUnits;
        const CentroidTexts t = centroidTexts(s);
        EXPECT_EQ(t.wavelength, c.shown);
        EXPECT_EQ(t.wavelengthRightAligned, c.right);
        EXPECT_EQ(t.area, "1234");
    }
}

}  // namespace
}  // namespace quorvix
