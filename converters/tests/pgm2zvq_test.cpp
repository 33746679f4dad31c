// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Black-box tests of pgm2zvq: PGM files built byte by byte, the built program run on
// them, the ZVQ file it writes read back; and the round trip from zvq2pgm.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "ConverterTestSupport.h"
#include "ErrorMessageTable.h"
#include "InputFixtures.h"
#include "ZvqFileReading.h"

namespace {

using namespace convtest;
using inputfixtures::Bytes;
using inputfixtures::PgmFixture;

// The path strings are built from dir by its file method, and members are initialised in
// declaration order, so dir has to stay declared first. GoogleTest makes a new fixture for each
// test, but the cases looped over inside one test share these paths, so a file left by one case is
// still there for the next.
class Pgm2ZvqTest : public ::testing::Test {
protected:
    TempDir dir;
    const std::string input = dir.file("in.pgm");
    const std::string output = dir.file("out.zvq");
    const std::string errorFile = dir.file("in_error.txt");

    // Replaces the input file, then runs the converter with four arguments, the fourth being the
    // error file, so a failure's message is read from errorFile and not from the result's error
    // text.
    RunResult convert(const Bytes& bytes) {
        writeBytes(input, bytes);
        return runProgram("pgm2zvq", {input, output, "ignored", errorFile});
    }
};

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Binary and plain files, with comments and whitespace wherever the format allows them:
// the samples as they are (16-bit ones most significant byte first), top row last.
TEST_F(Pgm2ZvqTest, SamplesAreKeptAndThePictureStaysUpright) {
    // One step in x changes only the high byte: 65535 (FFFF) is followed by 65279 (FEFF), which
    // would read as 65534 with its bytes swapped. One step in y takes 30000 off, so swapped rows
    // show too.
    const auto v16 = [](int x, int y) { return 65535.0 - 30000 * y - 256 * x; };
    struct Case {
        const char* what;
        Bytes bytes;
        // 8 for a maxval up to 255 and 20 above it, whatever the samples themselves reach.
        int dataType;
        std::vector<double> values;  // bottom row first
    };
    // The bytes hold the top row first and the values the bottom row first: the plain file with
    // rows 0 1 2 and 1023 5 6 must give 1023, 5, 6, 0, 1, 2. Just one whitespace character ends
    // the header, so after the CR the LF is already the first sample, 10.
    const Case cases[] = {
        {"P5, maxval 255", inputfixtures::makePgm({.width = 3, .height = 2, .value = [](int x, int y) { return 200.0 * y + x; }}), 8,
         {200, 201, 202, 0, 1, 2}},
        {"P5, maxval 65535", inputfixtures::makePgm({.width = 2, .height = 2, .maxval = 65535, .value = v16}), 20,
         {35535, 35279, 65535, 65279}},
        {"P5, maxval 256 takes two bytes", inputfixtures::makePgm({.width = 2, .height = 1, .maxval = 256,
                                                                   .value = [](int x, int) { return 256.0 * x; }}),
         20, {0, 256}},
        {"P2 across lines", bytesOf("P2\n3 2\n1023\n0 1\n2 1023\n\n 5 6"), 20, {1023, 5, 6, 0, 1, 2}},
        {"P2, maxval 255", bytesOf("P2 2 1 255 7 255\n"), 8, {7, 255}},
        {"comments and tabs in the header", bytesOf("P5#c\n\t2 #w\r1\n#maxval next\n255\nAB"), 8, {'A', 'B'}},
        {"a comment right after maxval ends the header", bytesOf("P5 2 1 255#c\nAB"), 8, {'A', 'B'}},
        {"CR as the whitespace after maxval", bytesOf("P5 2 1 255\r\n\x01"), 8, {'\n', 1}},
        {"a second image after the first is ignored", bytesOf("P5 1 1 9\n\x04P5 1 1 9\n\x05"), 8, {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult run = convert(c.bytes);
        // Stops the whole test on a failure, since the checks below could otherwise read the
        // output of the case before.
        ASSERT_EQ(run.exitCode, 0) << readText(errorFile);
        EXPECT_FALSE(fs::exists(errorFile));
        const ZvqFile zvq = readZvqFile(output);
        EXPECT_EQ(zvq.header.dataType, c.dataType);
        EXPECT_EQ(zvq.values, c.values);
        // The header must carry the extremes of the samples, not the range maxval allows: the
        // first case expects 0 and 202, not 255.
        const auto [lo, hi] = std::minmax_element(c.values.begin(), c.values.end());
        EXPECT_EQ(zvq.header.intMin, *lo);
        EXPECT_EQ(zvq.header.intMax, *hi);
    }
}

TEST_F(Pgm2ZvqTest, MalformedFilesAreRefusedWithTheirRows) {
    struct Case {
        const char* what;
        std::string text;
        // Serves both as the expected exit code and as the key of the expected message.
        int row;
    };
    // Several texts are one step from valid. Read without the missing whitespace, P52 1 255 ab
    // would be a good 2 x 1 image; 4294967297 is 2^32 + 1 and would wrap to a height of 1; \x65 is
    // 101, just above its maxval of 100.
    const Case cases[] = {
        {"empty", "", zvq::kPgmReadParameters},
        {"P6 colour", "P6 1 1 255 abc", zvq::kPgmReadParameters},
        {"P1 bitmap", "P1 1 1 0", zvq::kPgmReadParameters},
        {"no whitespace after the magic", "P52 1 255 ab", zvq::kPgmReadParameters},
        {"maxval 0", "P5 1 1 0\n\x00", zvq::kPgmReadParameters},
        {"maxval 65536", "P5 1 1 65536\n\x00\x00", zvq::kPgmReadParameters},
        {"width 0", "P5 0 1 255\n", zvq::kPgmReadParameters},
        {"negative height", "P5 1 -1 255\n", zvq::kPgmReadParameters},
        {"height beyond 32 bits", "P5 1 4294967297 255\n", zvq::kPgmReadParameters},
        {"letters in the width", "P5 1x 1 255\na", zvq::kPgmReadParameters},
        {"header cut after maxval", "P5 1 1 255", zvq::kPgmReadParameters},
        {"raster one byte short", "P5 2 2 255\nabc", zvq::kPgmReadImage},
        {"16-bit raster one byte short", std::string("P5 1 1 65535\n\x01", 14), zvq::kPgmReadImage},
        {"sample above maxval", "P5 2 1 100\n\x10\x65", zvq::kPgmReadImage},
        {"plain sample above maxval", "P2 2 1 100 5 101", zvq::kPgmReadImage},
        {"plain samples missing", "P2 2 2 100 5 6 7", zvq::kPgmReadImage},
        {"plain sample no number", "P2 2 1 100 5 x", zvq::kPgmReadImage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, so that the last check proves this very run left an existing
        // output alone.
        writeBytes(output, {'o', 'l', 'd'});
        const RunResult run = convert(bytesOf(c.text));
        EXPECT_EQ(run.exitCode, c.row);
        EXPECT_EQ(readText(errorFile), zvq::errorMessageLine(c.row) + "\n");
        EXPECT_EQ(readText(output), "old");
    }
}

// zvq2pgm then pgm2zvq gives back the ZVQ file's values (those zvq2pgm keeps unscaled).
TEST_F(Pgm2ZvqTest, RoundTripThroughZvq2pgmKeepsTheValues) {
    struct Case {
        int type;
        std::vector<std::int32_t> values;
    };
    const Case cases[] = {{8, {0, 17, 255, 3, 9, 100}}, {20, {0, 1, 65535, 40000, 256, 255}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The comparison at the end covers the header too, so the ZVQ file made here needs the
        // true extremes and the header spelling that pgm2zvq itself writes.
        const auto [lo, hi] = std::minmax_element(c.values.begin(), c.values.end());
        const std::string zvqIn = dir.file("in.zvq");
        writeBytes(zvqIn, makeZvq(zvq::formatHeader(zvq::HeaderSpelling::ConverterCR, std::to_string(c.type), "3", "2",
                                                   std::to_string(*lo), std::to_string(*hi)),
                                  c.values));
        // The PGM file goes to the fixture's input path, where the next run picks it up.
        ASSERT_EQ(runProgram("zvq2pgm", {zvqIn, input}).exitCode, 0);
        ASSERT_EQ(runProgram("pgm2zvq", {input, output, "ignored"}).exitCode, 0);
        EXPECT_EQ(readBytes(output), readBytes(zvqIn));
    }
}

}  // namespace
