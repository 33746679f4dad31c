// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Black-box tests of fit2zvq: FITS fixtures written here with CFITSIO, the built
// program run on them, the ZVQ file it writes read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <limits>
#include <string>
#include <vector>

#include "ConverterTestSupport.h"
#include "ErrorMessageTable.h"
#include "InputFixtures.h"
#include "ZvqFileReading.h"

namespace {

using namespace convtest;
using inputfixtures::FitsFixture;

// Writes small FITS files, runs fit2zvq on them and compares the ZVQ result with values worked out
// by hand. Most fixtures are 3 x 2 images from image3x2, optionally passed through scaled, and the
// test class's convert writes one to disk and runs the program on it. Accepted files are read back
// with readZvqFile; refused ones are checked through the exit code, the error file and an
// untouched earlier output. The last test gets its FITS file from zvq2fit instead.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Stored values of a 3 x 2 image, in FITS order (first row first).
inputfixtures::ValueAt stored3x2(std::vector<double> v) {
    // The list is captured by copy, so the function stays valid after stored3x2 returns. Pixel (1,
    // 1) reads entry 1 * 3 + 1 = 4; a position beyond the list yields its own index, which lets
    // fixtures pass an empty list when the values do not matter.
    return [v](int x, int y) {
        const auto i = static_cast<std::size_t>(y * 3 + x);
        return i < v.size() ? v[i] : static_cast<double>(i);
    };
}

FitsFixture image3x2(int bitpix, std::vector<double> storedValues) {
    return {.bitpix = bitpix, .width = 3, .height = 2, .stored = stored3x2(std::move(storedValues))};
}

// Both settings are replaced, so leaving out bscale clears an earlier one. An absent value is kept
// distinct from a neutral one such as BSCALE 1, and the table below uses both forms.
FitsFixture scaled(FitsFixture fixture, std::optional<double> bzero, std::optional<double> bscale = std::nullopt) {
    fixture.bzero = bzero;
    fixture.bscale = bscale;
    return fixture;
}

// GoogleTest builds a new object for each test, so tests do not share a folder. The cases looped
// over inside one test do share it and reuse the same three paths.
class Fit2ZvqTest : public ::testing::Test {
protected:
    // Must stay the first member: the paths below are initialised from it, and members are
    // initialised in the order of their declaration.
    TempDir dir;
    const std::string input = dir.file("in.fits");
    const std::string output = dir.file("out.zvq");
    const std::string errorFile = dir.file("in_error.txt");

    // The fourth argument names the file that receives the error message, which is why the tests
    // read errorFile for refusals. A fixture that cannot be written is recorded as a failure, but
    // the program still runs.
    RunResult convert(const FitsFixture& fixture) {
        EXPECT_TRUE(inputfixtures::writeFits(input, fixture));
        return runProgram("fit2zvq", {input, output, "ignored", errorFile});
    }
};

// Every data type with and without BZERO/BSCALE: the ZVQ code, the physical values in
// the FITS's own row order (its first row the bottom row) and the true extremes.
TEST_F(Fit2ZvqTest, EveryBitpixGivesItsDataTypeAndTrueValues) {
    struct Case {
        const char* what;
        FitsFixture fixture;
        int dataType;
        std::vector<double> values;  // physical, FITS order
    };
    // The expected values are BZERO + BSCALE * stored: with BZERO 32768, -32768 becomes 0 and
    // 32767 becomes 65535. The offsets -128, 32768 and 2^31 turn types 8, 16 and 32 into 10, 20
    // and 40 and keep integers. A fractional scale or offset gives float data of type -32: with
    // BZERO 1.25, a stored -3 becomes -1.75.
    const Case cases[] = {
        {"8", image3x2(8, {0, 1, 2, 128, 254, 255}), 8, {0, 1, 2, 128, 254, 255}},
        {"8, BZERO -128", scaled(image3x2(8, {0, 1, 127, 128, 200, 255}), -128), 10, {-128, -127, -1, 0, 72, 127}},
        {"16", image3x2(16, {-32768, -1, 0, 1, 4095, 32767}), 16, {-32768, -1, 0, 1, 4095, 32767}},
        {"16, BZERO 32768", scaled(image3x2(16, {-32768, -1, 0, 1, 4095, 32767}), 32768, 1), 20,
         {0, 32767, 32768, 32769, 36863, 65535}},
        {"32", image3x2(32, {-2147483648.0, -5, 0, 7, 100000, 2147483647}), 32,
         {-2147483648.0, -5, 0, 7, 100000, 2147483647}},
        {"32, BZERO 2^31, values within int32", scaled(image3x2(32, {-2147483648.0, -2147483647, -1000, -2, -1, -1}), 2147483648.0),
         40, {0, 1, 2147482648, 2147483646, 2147483647, 2147483647}},
        {"64, values within int32", image3x2(64, {-2147483648.0, -1, 0, 1, 65536, 2147483647}), 64,
         {-2147483648.0, -1, 0, 1, 65536, 2147483647}},
        {"-32", image3x2(-32, {-1.5, 0, 0.25, 3e10, -7, 1e-20}), -32, {-1.5, 0, 0.25, 3e10, -7, 1e-20}},
        {"-64", image3x2(-64, {-1.5, 0, 0.1, 3e10, -7, 1e-20}), -64, {-1.5, 0, 0.1, 3e10, -7, 1e-20}},
        {"16, BSCALE 0.5: float", scaled(image3x2(16, {-3, -1, 0, 1, 3, 1000}), 0, 0.5), -32, {-1.5, -0.5, 0, 0.5, 1.5, 500}},
        {"16, BZERO 1.25: float", scaled(image3x2(16, {-3, -1, 0, 1, 3, 1000}), 1.25), -32,
         {-1.75, 0.25, 1.25, 2.25, 4.25, 1001.25}},
        {"-32, BSCALE 2 BZERO 1", scaled(image3x2(-32, {-1, 0, 1, 2, 3, 4}), 1, 2), -32, {-1, 1, 3, 5, 7, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult run = convert(c.fixture);
        ASSERT_EQ(run.exitCode, 0) << run.errorText << readText(errorFile);
        EXPECT_FALSE(fs::exists(errorFile));
        const ZvqFile zvq = readZvqFile(output);
        EXPECT_EQ(zvq.header.dataType, c.dataType);
        EXPECT_EQ(zvq.header.width, 3);
        EXPECT_EQ(zvq.header.height, 2);
        ASSERT_EQ(zvq.values.size(), c.values.size());
        // Float pixels are stored in 4 bytes even for type -64, so the expected value is rounded
        // to float first; 0.1 would otherwise differ from what is read back. Integer types compare
        // exactly, since a double holds any int32.
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(zvq.values[i], c.dataType > 0 ? c.values[i] : static_cast<float>(c.values[i])) << i;
        const auto [lo, hi] = std::minmax_element(c.values.begin(), c.values.end());
        if (c.dataType > 0) {
            EXPECT_EQ(zvq.header.intMin, *lo);
            EXPECT_EQ(zvq.header.intMax, *hi);
        } else {
            EXPECT_EQ(zvq.header.floatMin, static_cast<float>(*lo));
            EXPECT_EQ(zvq.header.floatMax, static_cast<float>(*hi));
        }
    }
}

// The image may sit in the first image extension, or carry a third axis of length 1.
TEST_F(Fit2ZvqTest, ImageInAnExtensionOrWithAThirdAxisOfOne) {
    FitsFixture inExtension = image3x2(16, {1, 2, 3, 4, 5, 6});
    inExtension.inExtension = true;
    FitsFixture thirdAxis = image3x2(16, {1, 2, 3, 4, 5, 6});
    // A third axis of length 1 adds no pixels, so the image is still a plain 3 x 2 one.
    // RefusalsGiveTheirRows has the counterpart with length 2.
    thirdAxis.extraAxes = {1};
    for (const FitsFixture& fixture : {inExtension, thirdAxis}) {
        ASSERT_EQ(convert(fixture).exitCode, 0);
        EXPECT_EQ(readZvqFile(output).values, (std::vector<double>{1, 2, 3, 4, 5, 6}));
    }
}

// Blank pixels (BLANK in integer data, NaN and infinities in float data) take the
// smallest other value, so the header's extremes stay numbers; with nothing else, 0.
TEST_F(Fit2ZvqTest, BlankPixelsTakeTheSmallestOtherValue) {
    const double inf = std::numeric_limits<double>::infinity();
    // The blank value lies below the real ones, so a blank taken for data would become the minimum
    // instead of 7.
    FitsFixture intBlank = image3x2(16, {-99, 40, 7, -99, 12, 50});
    intBlank.blank = -99;
    // BLANK refers to stored values, before scaling. The stored -99 must be recognised as such,
    // not as the physical -49.5, and is replaced by the smallest scaled value, 7 * 0.5 = 3.5.
    FitsFixture scaledBlank = scaled(image3x2(16, {-99, 40, 7, -99, 12, 50}), 0, 0.5);
    scaledBlank.blank = -99;
    FitsFixture allBlank = image3x2(32, {5, 5, 5, 5, 5, 5});
    allBlank.blank = 5;
    struct Case {
        const char* what;
        FitsFixture fixture;
        std::vector<double> values;
    };
    const Case cases[] = {
        {"BLANK", intBlank, {7, 40, 7, 7, 12, 50}},
        {"BLANK in scaled data", scaledBlank, {3.5, 20, 3.5, 3.5, 6, 25}},
        {"NaN and infinities", image3x2(-32, {kNaN, 2.5, inf, -1, -inf, 9}), {-1, 2.5, -1, -1, -1, 9}},
        {"every pixel blank", allBlank, {0, 0, 0, 0, 0, 0}},
        {"every pixel NaN", image3x2(-64, {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN}), {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(convert(c.fixture).exitCode, 0);
        const ZvqFile zvq = readZvqFile(output);
        EXPECT_EQ(zvq.values, c.values);
        const auto [lo, hi] = std::minmax_element(c.values.begin(), c.values.end());
        // The expected values are small whole numbers and halves, which float and double both hold
        // exactly, so comparing across the types is sound.
        EXPECT_EQ(zvq.header.isFloat() ? zvq.header.floatMin : zvq.header.intMin, *lo);
        EXPECT_EQ(zvq.header.isFloat() ? zvq.header.floatMax : zvq.header.intMax, *hi);
    }
}

// Refused files: the row as exit code and in the error file, and no output.
TEST_F(Fit2ZvqTest, RefusalsGiveTheirRows) {
    FitsFixture oneAxis = image3x2(16, {});
    oneAxis.axes = std::vector<long>{6};
    // Twelve values fill two planes of 3 x 2, so the third axis holds real data and cannot simply
    // be dropped.
    FitsFixture threeAxes = image3x2(16, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    threeAxes.extraAxes = {2};
    FitsFixture noImage = image3x2(16, {});
    noImage.axes = std::vector<long>{};
    struct Case {
        const char* what;
        FitsFixture fixture;
        int row;
    };
    // 2147483648 is one more than the largest int32; the unsigned case reaches it as 0 + 2^31.
    // 1e300 is far above the float32 maximum of about 3.4e38. In the first and third cases only
    // the last pixel is out of range, so the five before it give no reason to refuse.
    const Case cases[] = {
        {"64-bit value beyond int32", image3x2(64, {0, 1, 2, 3, 4, 2147483648.0}), zvq::kFitsValuesBeyond32Bits},
        {"unsigned 32-bit value beyond int32", scaled(image3x2(32, {0, 0, 0, 0, 0, 0}), 2147483648.0),
         zvq::kFitsValuesBeyond32Bits},
        {"double beyond float32", image3x2(-64, {0, 1, 2, 3, 4, 1e300}), zvq::kFitsValuesBeyond32Bits},
        {"three axes", threeAxes, zvq::kFitsWrongDimensions},
        {"one axis", oneAxis, zvq::kFitsWrongDimensions},
        {"no image in any HDU", noImage, zvq::kFitsNoImage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Planted again for each case, so a run that replaces the output is noticed in the case
        // that caused it.
        writeBytes(output, {'o', 'l', 'd'});
        const RunResult run = convert(c.fixture);
        EXPECT_EQ(run.exitCode, c.row);
        EXPECT_EQ(readText(errorFile), zvq::errorMessageLine(c.row) + "\n");
        EXPECT_EQ(readText(output), "old") << "a failed run replaced the output";
    }
}

// zvq2fit then fit2zvq gives back the values of every ZVQ data type.
TEST_F(Fit2ZvqTest, RoundTripThroughZvq2fitKeepsTheValues) {
    struct Case {
        int type;
        std::vector<double> values;
    };
    const Case cases[] = {
        {8, {0, 17, 255, 3}},
        {16, {-32768, 0, 32767, -1}},
        {20, {0, 1, 65535, 40000}},
        {32, {-2147483648.0, 0, 2147483647, 70000}},
        {-32, {-1.5, 0.125, 3e30f, -2e-30f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const auto [lo, hi] = std::minmax_element(c.values.begin(), c.values.end());
        const std::string zvqIn = dir.file("in.zvq");
        // Integers go through long long because std::to_string on a double would write
        // "255.000000" in the header instead of "255".
        const auto text = [&](double v) { return c.type > 0 ? std::to_string(static_cast<long long>(v)) : zvq::floatText(static_cast<float>(v)); };
        const std::string header = zvq::formatHeader(zvq::HeaderSpelling::ConverterCR, std::to_string(c.type), "2", "2",
                                                     text(*lo), text(*hi));
        if (c.type > 0) {
            std::vector<std::int32_t> ints(c.values.begin(), c.values.end());
            writeBytes(zvqIn, makeZvq(header, ints));
        } else {
            // The float cases are either exact in binary, like -1.5 and 0.125, or written as float
            // literals, so narrowing them here loses nothing.
            std::vector<float> floats(c.values.begin(), c.values.end());
            writeBytes(zvqIn, makeZvqFloat(header, floats));
        }
        // zvq2fit writes to the path that fit2zvq then reads, so this order is required, and the
        // first step must succeed for the second to mean anything.
        ASSERT_EQ(runProgram("zvq2fit", {zvqIn, input}).exitCode, 0);
        ASSERT_EQ(runProgram("fit2zvq", {input, output, "ignored"}).exitCode, 0);
        const ZvqFile back = readZvqFile(output);
        // Only the split between integer and float is compared, not the type number itself.
        EXPECT_EQ(back.header.isFloat(), c.type <= 0);
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(back.values[i], c.type > 0 ? c.values[i] : static_cast<float>(c.values[i]));
    }
}

}  // namespace
