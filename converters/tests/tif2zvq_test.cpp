// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Black-box tests of tif2zvq: TIFF fixtures written here with libtiff, the built
// program run on them, the ZVQ file it writes read back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ConverterTestSupport.h"
#include "ErrorMessageTable.h"
#include "InputFixtures.h"
#include "ZvqFileReading.h"

namespace {

using namespace convtest;
using inputfixtures::TiffFixture;

class Tif2ZvqTest : public ::testing::Test {
protected:
    TempDir dir;
    const std::string input = dir.file("in.tif");
    const std::string output = dir.file("out.zvq");
    const std::string errorFile = dir.file("in_error.txt");

    RunResult convert(const TiffFixture& fixture) {
        EXPECT_TRUE(inputfixtures::writeTiff(input, fixture));
        return runProgram("tif2zvq", {input, output, "ignored", errorFile});
    }
};

// The ZVQ value at (x, y) of the TIFF (y = 0 its top row): the top row is the ZVQ's last.
double zvqValueAt(const ZvqFile& zvq, int x, int y) {
    const int zvqRow = zvq.header.height - 1 - y;
    return zvq.values[static_cast<std::size_t>(zvqRow) * zvq.header.width + x];
}

// Every accepted layout gives the samples as they are, upright, with the true extremes:
// 8- and 16-bit unsigned and 32-bit float, strips of one row or many, tiles that do not
// divide the image, compressions, big-endian files, and the first page of several.
TEST_F(Tif2ZvqTest, AcceptedLayoutsGiveTheSamplesUpright) {
    const auto grey16 = [](int x, int y) { return 65535.0 - 1000.0 * y - 7.0 * x; };
    struct Case {
        const char* what;
        TiffFixture fixture;
        int dataType;
    };
    const Case cases[] = {
        {"8-bit", {.width = 5, .height = 3, .bitsPerSample = 8, .value = [](int x, int y) { return 250.0 - 40 * y + x; }}, 8},
        {"16-bit", {.width = 5, .height = 3, .value = grey16}, 20},
        {"16-bit, big-endian", {.width = 5, .height = 3, .bigEndian = true, .value = grey16}, 20},
        {"16-bit, one row per strip", {.width = 5, .height = 40, .rowsPerStrip = 1, .value = grey16}, 20},
        {"16-bit, strips of 7 rows, LZW", {.width = 5, .height = 40, .compression = 5, .rowsPerStrip = 7, .value = grey16}, 20},
        {"16-bit, deflate", {.width = 70, .height = 50, .compression = 8, .value = grey16}, 20},
        {"16-bit, PackBits", {.width = 70, .height = 50, .compression = 32773, .value = grey16}, 20},
        {"16-bit, tiles of 16 x 32 over 40 x 50", {.width = 40, .height = 50, .tileWidth = 16, .tileLength = 32, .value = grey16}, 20},
        {"16-bit, deflate tiles", {.width = 40, .height = 50, .compression = 8, .tileWidth = 32, .tileLength = 16, .value = grey16}, 20},
        {"32-bit float", {.width = 4, .height = 3, .bitsPerSample = 32, .sampleFormat = 3,
                          .value = [](int x, int y) { return -1.5 + 0.25 * x - 1e6 * y; }}, -32},
        {"first of three pages", {.width = 5, .height = 3, .pages = 3, .value = grey16}, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult run = convert(c.fixture);
        ASSERT_EQ(run.exitCode, 0) << readText(errorFile);
        EXPECT_FALSE(fs::exists(errorFile));
        const ZvqFile zvq = readZvqFile(output);
        EXPECT_EQ(zvq.header.dataType, c.dataType);
        ASSERT_EQ(zvq.header.width, c.fixture.width);
        ASSERT_EQ(zvq.header.height, c.fixture.height);
        double lo = std::numeric_limits<double>::max(), hi = -lo;
        for (int y = 0; y < c.fixture.height; ++y)
            for (int x = 0; x < c.fixture.width; ++x) {
                const double expected = static_cast<float>(c.fixture.value(x, y));
                lo = std::min(lo, expected);
                hi = std::max(hi, expected);
                ASSERT_EQ(zvqValueAt(zvq, x, y), expected) << x << ", " << y;
            }
        EXPECT_EQ(c.dataType > 0 ? zvq.header.intMin : zvq.header.floatMin, lo);
        EXPECT_EQ(c.dataType > 0 ? zvq.header.intMax : zvq.header.floatMax, hi);
    }
}

TEST_F(Tif2ZvqTest, NonFiniteFloatsTakeTheSmallestFiniteValue) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> values{nan, 4, -inf, 2.5, inf, 8};
    ASSERT_EQ(convert({.width = 3, .height = 2, .bitsPerSample = 32, .sampleFormat = 3,
                       .value = [&](int x, int y) { return values[static_cast<std::size_t>(y * 3 + x)]; }})
                  .exitCode,
              0);
    const ZvqFile zvq = readZvqFile(output);
    EXPECT_EQ(zvq.values, (std::vector<double>{2.5, 2.5, 8, 2.5, 4, 2.5}));  // bottom (second) row first
    EXPECT_EQ(zvq.header.floatMin, 2.5f);
    EXPECT_EQ(zvq.header.floatMax, 8.0f);
}

// Colour, palette, white-is-zero and other sample formats are refused, never converted.
TEST_F(Tif2ZvqTest, OtherSampleFormatsAreRefused) {
    struct Case {
        const char* what;
        TiffFixture fixture;
    };
    const Case cases[] = {
        {"RGB", {.width = 2, .height = 2, .bitsPerSample = 8, .samplesPerPixel = 3, .photometric = 2}},
        {"grey with alpha", {.width = 2, .height = 2, .bitsPerSample = 8, .samplesPerPixel = 2}},
        {"white is zero", {.width = 2, .height = 2, .photometric = 0}},
        {"16-bit signed", {.width = 2, .height = 2, .sampleFormat = 2}},
        {"32-bit unsigned", {.width = 2, .height = 2, .bitsPerSample = 32}},
        {"64-bit float", {.width = 2, .height = 2, .bitsPerSample = 64, .sampleFormat = 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(output, {'o', 'l', 'd'});
        const RunResult run = convert(c.fixture);
        EXPECT_EQ(run.exitCode, zvq::kTiffNotGreyscale);
        EXPECT_EQ(readText(errorFile), zvq::errorMessageLine(zvq::kTiffNotGreyscale) + "\n");
        EXPECT_EQ(readText(output), "old");
    }
}

// libtiff's own warnings and errors stay out of the converter's standard error.
TEST_F(Tif2ZvqTest, StandardErrorHoldsOnlyTheRowMessage) {
    writeBytes(input, {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0});
    const RunResult run = runProgram("tif2zvq", {input, output, "ignored"});
    EXPECT_EQ(run.exitCode, zvq::kTiffReadParameters);
    EXPECT_EQ(run.errorText, zvq::errorMessageLine(zvq::kTiffReadParameters) + "\n");
}

}  // namespace
