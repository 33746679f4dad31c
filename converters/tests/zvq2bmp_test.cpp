// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Black-box tests of the zvq2bmp program: it is run on ZVQ files written by the
// test, in a private temporary folder, and its BMP output is read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "ConverterTestSupport.h"
#include "ErrorMessageTable.h"
#include "FileSizeLimit.h"

using namespace convtest;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Puts the fields in the order type, width, height, minimum, maximum, each ended by a carriage
// return. The extremes are passed as text, so a test controls their exact spelling: "2.5E+03"
// reaches the program as written.
std::string crHeader(const std::string& type, int width, int height, const std::string& minimum,
                     const std::string& maximum) {
    return "ZVQ V000\r " + type + "\r " + std::to_string(width) + "\r " + std::to_string(height) + "\r " +
           minimum + "\r " + maximum + "\r";
}

// Runs zvq2bmp in its standard-error mode.
RunResult convert(const std::string& in, const std::string& out) { return runProgram("zvq2bmp", {in, out}); }

// The exit code doubles as the row of the message table, so a test that knows the expected code
// can also compare the whole of standard error. The added newline is part of that expected text.
std::string report(int row) { return zvq::errorMessageLine(row) + "\n"; }

// The grey levels of a 32-bit grey BMP written by zvq2bmp, in stored order; each
// pixel must be g, g, g, 0.
std::vector<int> greyLevels(const Bytes& bmp) {
    std::vector<int> levels;
    // Pixels start at offset 54, after the 14-byte file header and the 40-byte info header. A tail
    // shorter than four bytes is skipped, so a cut file gives fewer levels and the caller's
    // comparison fails. The checks are EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    for (std::size_t at = 54; at + 4 <= bmp.size(); at += 4) {
        EXPECT_EQ(bmp[at], bmp[at + 1]);
        EXPECT_EQ(bmp[at], bmp[at + 2]);
        EXPECT_EQ(bmp[at + 3], 0);
        levels.push_back(bmp[at]);
    }
    return levels;
}

}  // namespace

// Type 8 data with the range 0..255 passes through unscaled, so sizes, header fields and pixel
// order can be checked on their own. Four-byte pixels make each row a multiple of four bytes, so
// no row padding enters the sizes: 3 x 2 gives 4 * 3 * 2 = 24 bytes after the headers.
TEST(Zvq2bmp, WritesBmpHeadersAndEveryRowInStoredOrder) {
    struct Case {
        int width, height;
        const char* what;
    };
    const Case cases[] = {
        {3, 2, "3 x 2: 54 + 24 bytes"},
        {1, 1, "a single pixel"},
        {3, 70, "70 rows: two chunks of 32 and a remainder of 6"},
        {5, 32, "exactly one chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::vector<std::int32_t> values;
        // Columns differ by 7 and rows by 3, so a misplaced row or chunk shows: 3 x 2 stores 0, 7,
        // 14, 3, 10, 17, and row 32 starts at 96 instead of 0. The largest value is 2 * 7 + 69 * 3
        // = 221, so the modulo does not wrap.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) values.push_back((x * 7 + y * 3) % 256);
        writeBytes(dir.file("in.zvq"), makeZvq(crHeader("8", c.width, c.height, "0", "255"), values));

        RunResult run = convert(dir.file("in.zvq"), dir.file("out.bmp"));
        ASSERT_EQ(run.exitCode, 0) << run.errorText;
        EXPECT_EQ(run.errorText, "");

        Bytes bmp = readBytes(dir.file("out.bmp"));
        const std::uint32_t imageBytes = static_cast<std::uint32_t>(4 * c.width * c.height);
        // A wrong size ends the test here, because the fixed offsets below rely on the 54 header
        // bytes being present.
        ASSERT_EQ(bmp.size(), 54u + imageBytes);
        EXPECT_EQ(le16(bmp, 0), 19778u);  // "BM"
        EXPECT_EQ(le32(bmp, 2), 54u + imageBytes);
        EXPECT_EQ(le32(bmp, 6), 0u);  // two reserved 16-bit zeros
        EXPECT_EQ(le32(bmp, 10), 54u);
        // The info header states its own length, 40. The fields checked after it are width,
        // height, one plane, 32 bits per pixel and compression 0, which means plain pixels.
        EXPECT_EQ(le32(bmp, 14), 40u);
        EXPECT_EQ(le32(bmp, 18), static_cast<std::uint32_t>(c.width));
        EXPECT_EQ(le32(bmp, 22), static_cast<std::uint32_t>(c.height));  // positive: bottom-up
        EXPECT_EQ(le16(bmp, 26), 1u);
        EXPECT_EQ(le16(bmp, 28), 32u);
        EXPECT_EQ(le32(bmp, 30), 0u);
        EXPECT_EQ(le32(bmp, 34), imageBytes);
        // Resolution and colour counts stay zero; a 32-bit BMP needs no palette.
        for (std::size_t at : {38u, 42u, 46u, 50u}) EXPECT_EQ(le32(bmp, at), 0u) << "offset " << at;
        EXPECT_EQ(greyLevels(bmp), std::vector<int>(values.begin(), values.end()));
    }
}

// Pins down the mapping to 0..255. A negative minimum gives an offset of -minimum, otherwise the
// offset is 0, and the divisor is offset + maximum. Up to a divisor of 255 the value plus offset
// is copied; above that it is also multiplied by 255 / divisor. Fractions are dropped. For
// 100..300 the divisor is 300, so 100 becomes 100 * 255 / 300 = 85 and not 0.
TEST(Zvq2bmp, ScalesIntoTheGreyRange) {
    struct Case {
        const char* what;
        std::string type, minimum, maximum;
        // A double holds any int32 exactly, so integer and float cases, NaN included, can share
        // one table.
        std::vector<double> values;
        std::vector<int> greys;
    };
    // For the full int32 range, 0 becomes 2147483648 * 255 / 4294967295 = 127.5, cut to 127, which
    // needs a product wider than 32 bits. For -1.5..100.25 the divisor is 101.75, so values are
    // shifted without scaling: 0.9 + 1.5 = 2.4 gives 2.
    const Case cases[] = {
        {"type 8 values are copied", "8", "0", "255", {0, 1, 128, 254, 255}, {0, 1, 128, 254, 255}},
        {"0..1000 scaled by 255/1000", "32", "0", "1000", {1000, 500, 4, 3, 0}, {255, 127, 1, 0, 0}},
        {"-100..100 copied with the offset", "16", "-100", "100", {-100, 100, 0, -1}, {0, 200, 100, 99}},
        {"positive minimum is not subtracted", "16", "100", "300", {100, 300, 200}, {85, 255, 170}},
        {"offset + maximum of exactly 255 is not scaled", "10", "-128", "127", {-128, 127, 0}, {0, 255, 128}},
        {"full int32 range", "32", "-2147483648", "2147483647", {-2147483648.0, 2147483647.0, 0}, {0, 255, 127}},
        {"products beyond 32 bits scale exactly", "40", "0", "2000000000",
         {2000000000, 1000000000, 8000000}, {255, 127, 1}},
        {"integer values outside the header's range are clamped", "8", "0", "255", {300, -5, 256}, {255, 0, 255}},
        {"float 0..0.5 copied and truncated", "-32", "0", "0.5", {0.5, 0.25, 0}, {0, 0, 0}},
        {"float -1.5..100.25 copied with the offset", "-32", "-1.5", "100.25", {100.25, -1.5, 0.9}, {101, 0, 2}},
        {"float -0.5..2.5E+03 scaled", "-64", "-0.5", "2.5E+03", {2500, -0.5, 1249.75}, {255, 0, 127}},
        {"float values outside the header's range (and NaN) are clamped", "0", "0", "10",
         {300, -3, 1e30, std::numeric_limits<double>::quiet_NaN()}, {255, 0, 255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const int n = static_cast<int>(c.values.size());
        const std::string header = crHeader(c.type, n, 1, c.minimum, c.maximum);
        // The sign of the type picks the pixel encoding: positive types are stored as 32-bit
        // integers, zero and negative ones as floats. Values with no int32 equivalent, such as NaN
        // and 1e30, must therefore stay in cases whose type is not positive.
        if (std::stoi(c.type) > 0) {
            std::vector<std::int32_t> ints;
            for (double v : c.values) ints.push_back(static_cast<std::int32_t>(v));
            writeBytes(dir.file("in.zvq"), makeZvq(header, ints));
        } else {
            std::vector<float> floats(c.values.begin(), c.values.end());
            writeBytes(dir.file("in.zvq"), makeZvqFloat(header, floats));
        }
        RunResult run = convert(dir.file("in.zvq"), dir.file("out.bmp"));
        ASSERT_EQ(run.exitCode, 0) << run.errorText;
        EXPECT_EQ(greyLevels(readBytes(dir.file("out.bmp"))), c.greys);
    }
}

// Both header spellings, and any version after "ZVQ V", give the same picture.
TEST(Zvq2bmp, AcceptsBothHeaderSpellingsAndAnyVersion) {
    const std::vector<std::int32_t> values{-7, 0, 3, 1000, 12, 40};
    // The separators range from CR and a space, through CR CR LF, to bare newlines and single or
    // double spaces, so fields have to be read as whitespace-separated text and not at fixed
    // positions.
    const std::string headers[] = {
        "ZVQ V000\r 32\r 3\r 2\r -7\r 1000\r",
        "ZVQ V000\r\r\n 32\r\r\n 3\r\r\n 2\r\r\n -7\r\r\n 1000\r\r\n",
        "ZVQ V999\r 32\r 3\r 2\r -7\r 1000\r",
        "ZVQ V1\n32 3\n2  -7 1000 ",
    };
    Bytes first;
    for (const std::string& header : headers) {
        SCOPED_TRACE(header);
        TempDir dir;
        writeBytes(dir.file("in.zvq"), makeZvq(header, values));
        RunResult run = convert(dir.file("in.zvq"), dir.file("out.bmp"));
        ASSERT_EQ(run.exitCode, 0) << run.errorText;
        Bytes bmp = readBytes(dir.file("out.bmp"));
        // offset 7, divisor 1007: (7 + v) * 255 / 1007
        EXPECT_EQ(greyLevels(bmp), (std::vector<int>{0, 1, 2, 255, 4, 11}));
        // The first spelling supplies the reference, so its own comparison is trivially true.
        // Later spellings must match it byte for byte, BMP headers included.
        if (first.empty()) first = bmp;
        EXPECT_EQ(bmp, first);
    }
}

// A header that is not a complete, numeric ZVQ header with a positive size, or
// whose BMP would not fit 32-bit sizes, and a pixel block that is not all there,
// are refused before any output is created: a previous output stays as it was.
TEST(Zvq2bmp, RefusesInputItCannotConvert) {
    const std::vector<std::int32_t> six{1, 2, 3, 4, 5, 6};
    // Builds a file with an exact number of pixel bytes, whatever size its header claims. Pixels
    // start at byte 256, so 256 + 23 bytes leave a 3 x 2 image, which needs 6 * 4 = 24, one byte
    // short.
    auto zvqFile = [](const std::string& header, std::size_t pixelBytes) {
        Bytes b = makeZvq(header, {});
        b.resize(256 + pixelBytes, 0x11);
        return b;
    };
    struct Case {
        const char* what;
        Bytes zvq;
        int code;
    };
    // Several sizes sit right at a limit. 4294967299 is 2^32 + 3 and would pass as width 3 if cut
    // to 32 bits. 65536 * 16384 * 4 is exactly 2^32. 1073741823 * 4 = 4294967292 still fits, but
    // not with the 54 header bytes added. 16000 x 16000 needs 1024000000 bytes, which a BMP can
    // hold, so that case fails on its missing pixels instead.
    const Case cases[] = {
        {"empty file", Bytes{}, zvq::kZvqReadParameters},
        {"wrong magic", makeZvq("ZVX V000\r 8\r 3\r 2\r 1\r 6\r", six), zvq::kZvqReadParameters},
        {"magic without the V", makeZvq("ZVQ 000\r 8\r 3\r 2\r 1\r 6\r", six), zvq::kZvqReadParameters},
        {"fields missing", makeZvq("ZVQ V000\r 8\r 3\r 2\r", six), zvq::kZvqReadParameters},
        {"width not a number", makeZvq("ZVQ V000\r 8\r three\r 2\r 1\r 6\r", six), zvq::kZvqReadParameters},
        {"data type not a number", makeZvq("ZVQ V000\r x8\r 3\r 2\r 1\r 6\r", six), zvq::kZvqReadParameters},
        {"integer maximum not an integer", makeZvq("ZVQ V000\r 8\r 3\r 2\r 1\r 6.5\r", six), zvq::kZvqReadParameters},
        {"float minimum nan", makeZvq("ZVQ V000\r -32\r 3\r 2\r nan\r 6\r", six), zvq::kZvqReadParameters},
        {"width beyond 32 bits", makeZvq("ZVQ V000\r 8\r 4294967299\r 2\r 1\r 6\r", six), zvq::kZvqReadParameters},
        {"zero width", makeZvq("ZVQ V000\r 8\r 0\r 2\r 1\r 6\r", six), zvq::kZvqReadParameters},
        {"negative height", makeZvq("ZVQ V000\r 8\r 3\r -2\r 1\r 6\r", six), zvq::kZvqReadParameters},
        {"BMP sizes beyond 32 bits", zvqFile("ZVQ V000\r 8\r 65536\r 16384\r 1\r 6\r", 0), zvq::kZvqReadParameters},
        {"BMP file size just beyond 32 bits", zvqFile("ZVQ V000\r 8\r 1073741823\r 1\r 1\r 6\r", 0),
         zvq::kZvqReadParameters},
        {"pixel block one byte short", zvqFile("ZVQ V000\r 8\r 3\r 2\r 1\r 6\r", 23), zvq::kZvqReadImage},
        {"header only", zvqFile("ZVQ V000\r 8\r 3\r 2\r 1\r 6\r", 0), zvq::kZvqReadImage},
        {"header text cut short of 256 bytes", Bytes{'Z', 'V', 'Q', ' ', 'V', '0', '\r', '8', ' ', '1', ' ', '1', ' ', '0', ' ', '0', ' '},
         zvq::kZvqReadImage},
        {"large size in a small file", zvqFile("ZVQ V000\r 8\r 16000\r 16000\r 1\r 6\r", 64), zvq::kZvqReadImage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeBytes(dir.file("in.zvq"), c.zvq);
        // An old output with known text reveals an output opened too early: truncating it before
        // the input is checked would lose this text.
        writeText(dir.file("out.bmp"), "previous output");
        RunResult run = convert(dir.file("in.zvq"), dir.file("out.bmp"));
        EXPECT_EQ(run.exitCode, c.code);
        EXPECT_EQ(run.errorText, report(c.code));
        EXPECT_EQ(readText(dir.file("out.bmp")), "previous output");
    }
}

TEST(Zvq2bmp, RefusesFileNamesItCannotUse) {
    TempDir dir;
    // The variable shares its name with the namespace. Lookup of a name before :: ignores
    // variables, so zvq::kZvqOpenInput still finds the constant.
    const Bytes zvq = makeZvq(crHeader("8", 2, 1, "0", "1"), {0, 1});
    writeBytes(dir.file("in.zvq"), zvq);

    RunResult missing = convert(dir.file("missing.zvq"), dir.file("a.bmp"));
    EXPECT_EQ(missing.exitCode, zvq::kZvqOpenInput);
    EXPECT_EQ(missing.errorText, report(zvq::kZvqOpenInput));
    EXPECT_FALSE(fs::exists(dir.file("a.bmp")));

    RunResult noFolder = convert(dir.file("in.zvq"), dir.file("no/such/folder.bmp"));
    EXPECT_EQ(noFolder.exitCode, zvq::kBmpOpenOutput);
    EXPECT_EQ(noFolder.errorText, report(zvq::kBmpOpenOutput));

    // Writing over the input would destroy it.
    RunResult same = convert(dir.file("in.zvq"), dir.path().string() + "/./in.zvq");
    // The extra "/./" makes the two names differ as text while they name one file, so comparing
    // strings would not catch it.
    EXPECT_EQ(same.exitCode, zvq::kBmpOpenOutput);
    EXPECT_EQ(same.errorText, report(zvq::kBmpOpenOutput));
    EXPECT_EQ(readBytes(dir.file("in.zvq")), zvq);
}

// Writes that fail at each stage (as on a full disk) end the run with that stage's code.
TEST(Zvq2bmp, FailedWritesAreReportedByStage) {
    struct Case {
        rlim_t limit;
        int code;
    };
    // The complete output is 14 + 40 + 640 = 694 bytes. A limit of 0 stops the file header, 20
    // lets it through but cuts the info header, 154 ends 100 bytes into the first chunk of 32
    // rows, and 693 loses one byte of the remaining 8 rows.
    const Case cases[] = {
        {0, zvq::kBmpWriteFileHeader},
        {20, zvq::kBmpWriteInfoHeader},
        {54 + 100, zvq::kBmpWriteImage},
        {54 + 4 * 4 * 40 - 1, zvq::kBmpWriteImage},  // the remainder's last byte
    };
    TempDir dir;
    writeBytes(dir.file("in.zvq"), makeZvq(crHeader("8", 4, 40, "0", "0"), std::vector<std::int32_t>(160, 0)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        EXPECT_EQ(runWithFileSizeLimit("zvq2bmp", {dir.file("in.zvq"), dir.file("out.bmp")}, c.limit), c.code);
    }
    // With room for exactly 694 bytes the run succeeds, so the failures above come from the limit
    // and not from the input.
    EXPECT_EQ(runWithFileSizeLimit("zvq2bmp", {dir.file("in.zvq"), dir.file("out.bmp")}, 54 + 4 * 4 * 40), 0);
}

// BMP -> ZVQ -> BMP gives back each pixel's grey level, in place.
TEST(Zvq2bmp, RoundTripThroughBmp2zvq) {
    TempDir dir;
    const int width = 7, height = 41;
    // No channel wraps at 8 bits: the first reaches 6 * 31 + 40 = 226, the second 200, and the
    // third falls no lower than 249.
    auto pixel = [](int x, int y) {
        return Bgr{static_cast<std::uint8_t>(x * 31 + y), static_cast<std::uint8_t>(y * 5), static_cast<std::uint8_t>(255 - x)};
    };
    for (int bitCount : {24, 32}) {
        SCOPED_TRACE(bitCount);
        writeBytes(dir.file("in.bmp"), makeBmp(width, height, bitCount, pixel));
        // Each step reads the file written by the one before, so a failure has to end the test.
        ASSERT_EQ(runProgram("bmp2zvq", {dir.file("in.bmp"), dir.file("mid.zvq"), "x"}).exitCode, 0);
        ASSERT_EQ(convert(dir.file("mid.zvq"), dir.file("out.bmp")).exitCode, 0);
        Bytes out = readBytes(dir.file("out.bmp"));
        EXPECT_EQ(le32(out, 18), static_cast<std::uint32_t>(width));
        EXPECT_EQ(le32(out, 22), static_cast<std::uint32_t>(height));
        std::vector<int> expected;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                Bgr p = pixel(x, y);
                // Adding 1 before the division rounds the mean to the nearest integer: pixel (1,
                // 1) sums to 32 + 5 + 254 = 291 and gives 97. The largest level is 676 / 3 = 225,
                // so the way back copies levels without scaling.
                expected.push_back((p.b + p.g + p.r + 1) / 3);
            }
        EXPECT_EQ(greyLevels(out), expected);
    }
}
