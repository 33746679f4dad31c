// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Black-box tests of the bmp2zvq program: it is run on BMP files written by the
// test, in a private temporary folder, and its ZVQ output is read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ConverterTestSupport.h"
#include "ErrorMessageTable.h"
#include "FileSizeLimit.h"
#include "ZvqHeader.h"

using namespace convtest;

namespace {

// Runs bmp2zvq on BMP bytes built in memory and checks its exit code, its error text and the ZVQ
// file it leaves. For accepted images, readZvqOutput splits the result into header text, padding
// and pixels, which are compared with crHeader and expectedGrey. For refused input, the error text
// is compared with report. The 256-byte header block and the grey formula are spelled out here, so
// the expectations do not move along with the shared ZVQ code.
struct ZvqOutput {
    std::string headerText;        // up to the zero padding
    bool paddedWithZeros = false;  // every byte from the text to offset 256 is 0
    std::vector<std::int32_t> pixels;
};

// A file shorter than the header block gives an empty result without a failure of its own; the
// caller's comparison of the header text then fails. The pixel loop takes whole 4-byte words only,
// and leftover bytes are reported by the check after it.
ZvqOutput readZvqOutput(const std::string& path) {
    auto bytes = readBytes(path);
    ZvqOutput z;
    if (bytes.size() < 256) return z;
    // The text ends at the first zero byte, so a stray non-zero byte after that point shows up in
    // paddedWithZeros and not in headerText.
    auto nul = std::find(bytes.begin(), bytes.begin() + 256, 0);
    z.headerText.assign(bytes.begin(), nul);
    z.paddedWithZeros = std::all_of(nul, bytes.begin() + 256, [](std::uint8_t b) { return b == 0; });
    for (std::size_t at = 256; at + 4 <= bytes.size(); at += 4)
        z.pixels.push_back(static_cast<std::int32_t>(le32(bytes, at)));
    EXPECT_EQ(bytes.size() % 4, 0u) << "pixel block ends in a partial value";
    return z;
}

// The type is fixed at 8, and each number has a space before it and a carriage return after it:
// crHeader(4, 3, 77, 77) gives "ZVQ V000", " 8", " 4", " 3", " 77", " 77", each ended by a
// carriage return.
std::string crHeader(int width, int height, int minimum, int maximum) {
    return "ZVQ V000\r 8\r " + std::to_string(width) + "\r " + std::to_string(height) + "\r " +
           std::to_string(minimum) + "\r " + std::to_string(maximum) + "\r";
}

// Adding 1 before the integer division rounds a remainder of 2 up and a remainder of 1 down: a sum
// of 32 gives 33 / 3 = 11, a sum of 31 gives 32 / 3 = 10. The bytes are promoted to int, so 255 *
// 3 + 1 = 766 does not wrap.
int expectedGrey(const Bgr& p) { return (p.b + p.g + p.r + 1) / 3; }

// Runs bmp2zvq in its standard-error mode (third argument ignored).
RunResult convert(const std::string& in, const std::string& out) {
    return runProgram("bmp2zvq", {in, out, "ignored"});
}

// The exit code doubles as the row of the message table, so one number gives both expectations.
// The comparison covers the whole of standard error, so any extra output fails it.
std::string report(int row) { return zvq::errorMessageLine(row) + "\n"; }

// A pixel pattern whose darkest and brightest pixels sit at chosen rows, so that a
// minimum or maximum missed in some chunk shows in the header.
Bgr patterned(int x, int y, int darkRow, int brightRow) {
    // The image must be at least 2 pixels wide, because the dark pixel sits in column 1. The greys
    // come from (6 + 7 + 9 + 1) / 3 = 7 and (250 + 251 + 252 + 1) / 3 = 251.
    if (x == 1 && y == darkRow) return {6, 7, 9};        // grey 7
    if (x == 0 && y == brightRow) return {250, 251, 252};  // grey 251
    // v runs from 40 to 199, so v + 3 still fits a byte. The grey is (3v + 5) / 3 = v + 1, that is
    // 41 to 200, which stays strictly between the two planted extremes.
    auto v = static_cast<std::uint8_t>(40 + (x * 37 + y * 11) % 160);
    return {v, static_cast<std::uint8_t>(v + 1), static_cast<std::uint8_t>(v + 3)};
}

}  // namespace

TEST(Bmp2zvq, ConvertsEveryRowInStoredOrderWithCrHeader) {
    struct Case {
        int width, height, bitCount, darkRow, brightRow;
        const char* what;
    };
    // The dark and bright rows place the extremes in different parts of the image. With 70 rows,
    // rows 0 to 31 and 32 to 63 are the two chunks and 64 to 69 the remainder: the second case has
    // its minimum in the remainder and its maximum in the second chunk, the fourth has its minimum
    // in the first chunk and its maximum in the remainder.
    const Case cases[] = {
        {3, 2, 24, 1, 0, "width 3: 9 bytes and 3 padding bytes per row"},
        {3, 70, 24, 67, 40, "70 rows: two chunks of 32 and a remainder of 6"},
        {5, 5, 24, 4, 2, "5 rows: no whole chunk"},
        {3, 70, 32, 2, 68, "32-bit: no padding, fourth byte ignored"},
        {2, 64, 24, 63, 33, "exactly two chunks, no remainder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        auto pixel = [&](int x, int y) { return patterned(x, y, c.darkRow, c.brightRow); };
        writeBytes(dir.file("in.bmp"), makeBmp(c.width, c.height, c.bitCount, pixel));

        RunResult run = convert(dir.file("in.bmp"), dir.file("out.zvq"));
        ASSERT_EQ(run.exitCode, 0) << run.errorText;
        EXPECT_EQ(run.errorText, "");

        ZvqOutput z = readZvqOutput(dir.file("out.zvq"));
        // The extremes are 7 and 251 in each case, since only their rows change.
        EXPECT_EQ(z.headerText, crHeader(c.width, c.height, 7, 251));
        EXPECT_TRUE(z.paddedWithZeros);
        // This must stop the test on a mismatch, because the loops below index pixels by width and
        // height.
        ASSERT_EQ(z.pixels.size(), static_cast<std::size_t>(c.width * c.height));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(z.pixels[static_cast<std::size_t>(y * c.width + x)], expectedGrey(pixel(x, y)))
                    << "x " << x << " y " << y;
    }
}

TEST(Bmp2zvq, GreyIsTheRoundedMeanOfTheThreeColourBytes) {
    struct Case {
        Bgr pixel;
        int grey;
    };
    // The pixels lie side by side in one row, so the position in this table is also the x
    // coordinate. {0, 0, 2} is the smallest sum that rounds up to 1, and a lone 255 gives 256 / 3
    // = 85 whichever end of the pixel it is in.
    const Case cases[] = {
        {{10, 10, 11}, 10},   // 3k + 1 -> k
        {{10, 11, 11}, 11},   // 3k + 2 -> k + 1
        {{255, 255, 255}, 255},
        {{0, 0, 0}, 0},
        {{0, 0, 2}, 1},
        {{255, 0, 0}, 85},    // no weighting of the colours
        {{0, 0, 255}, 85},
        {{200, 100, 1}, 100},
    };
    const int n = static_cast<int>(std::size(cases));
    for (int bitCount : {24, 32}) {
        SCOPED_TRACE(bitCount);
        TempDir dir;
        writeBytes(dir.file("in.bmp"), makeBmp(n, 1, bitCount, [&](int x, int) { return cases[x].pixel; }));
        ASSERT_EQ(convert(dir.file("in.bmp"), dir.file("out.zvq")).exitCode, 0);
        ZvqOutput z = readZvqOutput(dir.file("out.zvq"));
        ASSERT_EQ(z.pixels.size(), static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) EXPECT_EQ(z.pixels[static_cast<std::size_t>(i)], cases[i].grey) << "pixel " << i;
        // The table holds both a black and a white pixel, hence the extremes 0 and 255.
        EXPECT_EQ(z.headerText, crHeader(n, 1, 0, 255));
    }
}

TEST(Bmp2zvq, UniformImageHasEqualMinimumAndMaximum) {
    TempDir dir;
    writeBytes(dir.file("in.bmp"), makeBmp(4, 3, 24, [](int, int) { return Bgr{76, 77, 78}; }));
    ASSERT_EQ(convert(dir.file("in.bmp"), dir.file("out.zvq")).exitCode, 0);
    ZvqOutput z = readZvqOutput(dir.file("out.zvq"));
    // (76 + 77 + 78 + 1) / 3 = 77 for all 12 pixels, so a minimum or maximum left at some starting
    // value would show here.
    EXPECT_EQ(z.headerText, crHeader(4, 3, 77, 77));
    EXPECT_EQ(z.pixels, std::vector<std::int32_t>(12, 77));
}

TEST(Bmp2zvq, ReplacesAnExistingLongerOutput) {
    TempDir dir;
    writeBytes(dir.file("in.bmp"), makeBmp(2, 2, 24, [](int x, int y) {
                   auto v = static_cast<std::uint8_t>(x + 2 * y);
                   return Bgr{v, v, v};
               }));
    // The old file is longer than the new one and filled with a non-zero byte, so output written
    // without truncation would keep a tail. The expected size is 256 header bytes plus 4 pixels of
    // 4 bytes, 272 in all.
    writeBytes(dir.file("out.zvq"), std::vector<std::uint8_t>(5000, 0xEE));
    ASSERT_EQ(convert(dir.file("in.bmp"), dir.file("out.zvq")).exitCode, 0);
    EXPECT_EQ(readBytes(dir.file("out.zvq")).size(), 256u + 16u);
    ZvqOutput z = readZvqOutput(dir.file("out.zvq"));
    EXPECT_EQ(z.headerText, crHeader(2, 2, 0, 3));
    EXPECT_EQ(z.pixels, (std::vector<std::int32_t>{0, 1, 2, 3}));
}

// Bit-field BMPs whose masks give the plain byte order, as common tools write 32-bit
// files, convert like the uncompressed file: with a 40-byte info header and the three
// masks after it, and with the 124-byte header that holds them.
TEST(Bmp2zvq, AcceptsBitFieldsWithTheStandardMasks) {
    auto pixel = [](int x, int y) {
        return Bgr{static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 50), 9};
    };
    const auto plain = makeBmp(3, 2, 32, pixel);
    // The pixel rows start at 54, after the 14-byte file header and the 40-byte info header.
    const std::vector<std::uint8_t> plainPixels(plain.begin() + 54, plain.end());

    for (std::uint32_t infoSize : {40u, 124u}) {
        SCOPED_TRACE(infoSize);
        // The short header is followed by 12 bytes of masks, so pixels start at 66. The long one
        // already contains them, so pixels start at 14 + 124 = 138.
        const std::uint32_t offset = infoSize == 40 ? 54 + 12 : 14 + infoSize;
        std::vector<std::uint8_t> bmp(offset, 0);
        std::copy_n(plain.begin(), 54, bmp.begin());
        // Offset 10 holds the start of the pixels, 14 the info header size and 30 the compression,
        // where 3 means bit fields. The masks go to offset 54 in both layouts: right after a
        // 40-byte header, or 40 bytes into the longer one. Red comes first; its mask 0x00FF0000
        // selects the third byte of a little-endian pixel, which matches the blue, green, red
        // order.
        zvq::storeLE32(&bmp[10], offset);
        zvq::storeLE32(&bmp[14], infoSize);
        zvq::storeLE32(&bmp[30], 3);
        zvq::storeLE32(&bmp[54], 0x00FF0000u);
        zvq::storeLE32(&bmp[58], 0x0000FF00u);
        zvq::storeLE32(&bmp[62], 0x000000FFu);
        bmp.insert(bmp.end(), plainPixels.begin(), plainPixels.end());

        TempDir dir;
        writeBytes(dir.file("plain.bmp"), plain);
        writeBytes(dir.file("fields.bmp"), bmp);
        ASSERT_EQ(convert(dir.file("plain.bmp"), dir.file("plain.zvq")).exitCode, 0);
        RunResult run = convert(dir.file("fields.bmp"), dir.file("fields.zvq"));
        ASSERT_EQ(run.exitCode, 0) << run.errorText;
        EXPECT_EQ(readBytes(dir.file("fields.zvq")), readBytes(dir.file("plain.zvq")));
    }
}

// Input that is not an uncompressed (or standard bit-field) 24/32-bit bottom-up BMP
// with all its rows present is refused before the output is touched: a previous
// output stays as it was.
TEST(Bmp2zvq, RefusesInputItCannotConvert) {
    using Bytes = std::vector<std::uint8_t>;
    // A valid file of 54 + 2 * 12 = 78 bytes: each row has 9 colour bytes and 3 of padding. The
    // cases below are made by changing it.
    const Bytes good = makeBmp(3, 2, 24, [](int x, int y) { return Bgr{1, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)}; });
    // The 16-bit fields need bytes = 2: a 4-byte write to the bit count at 28 would also overwrite
    // the compression at 30.
    auto patched = [&](std::size_t at, std::uint32_t value, int bytes = 4) {
        Bytes b = good;
        if (bytes == 2)
            zvq::storeLE16(&b[at], static_cast<std::uint16_t>(value));
        else
            zvq::storeLE32(&b[at], value);
        return b;
    };
    auto truncated = [&](std::size_t size) { return Bytes(good.begin(), good.begin() + static_cast<long>(size)); };
    // Builds a complete 32-bit file around the masks: they fill offsets 54 to 65, and 3 * 4 * 2 =
    // 24 pixel bytes bring it to 90. With no rows missing, the masks are what sets these cases
    // apart from an accepted file.
    auto withMasks = [&](std::uint32_t r, std::uint32_t g, std::uint32_t b) {
        Bytes bmp = patched(30, 3);
        zvq::storeLE16(&bmp[28], 32);
        zvq::storeLE32(&bmp[10], 66);
        Bytes masks(12);
        zvq::storeLE32(&masks[0], r);
        zvq::storeLE32(&masks[4], g);
        zvq::storeLE32(&masks[8], b);
        bmp.insert(bmp.begin() + 54, masks.begin(), masks.end());
        bmp.resize(66 + 3 * 4 * 2, 0);
        return bmp;
    };
    struct Case {
        const char* what;
        Bytes bmp;
        int code;
    };
    // The expected codes follow the stages of reading: file header, info header, then image. The
    // signature 0x4142 is stored low byte first and so reads "BA". In the last case the offset
    // plus 24 bytes of rows would wrap to 8 in 32-bit arithmetic, which would look like a position
    // inside the file.
    const Case cases[] = {
        {"empty file", Bytes{}, zvq::kBmpReadFileHeader},
        {"short file header", truncated(10), zvq::kBmpReadFileHeader},
        {"signature BA", patched(0, 0x4142, 2), zvq::kBmpReadFileHeader},
        {"short info header", truncated(14 + 30), zvq::kBmpReadInfoHeader},
        {"12-byte info header", patched(14, 12), zvq::kBmpReadInfoHeader},
        {"zero width", patched(18, 0), zvq::kBmpReadInfoHeader},
        {"negative width", patched(18, static_cast<std::uint32_t>(-3)), zvq::kBmpReadInfoHeader},
        {"zero height", patched(22, 0), zvq::kBmpReadInfoHeader},
        {"top-down (negative height)", patched(22, static_cast<std::uint32_t>(-2)), zvq::kBmpReadInfoHeader},
        {"8-bit palette", patched(28, 8, 2), zvq::kBmpReadInfoHeader},
        {"16-bit", patched(28, 16, 2), zvq::kBmpReadInfoHeader},
        {"1-bit", patched(28, 1, 2), zvq::kBmpReadInfoHeader},
        {"RLE8", patched(30, 1), zvq::kBmpReadInfoHeader},
        {"RLE4", patched(30, 2), zvq::kBmpReadInfoHeader},
        {"JPEG", patched(30, 4), zvq::kBmpReadInfoHeader},
        {"bit fields, red and blue swapped", withMasks(0x000000FF, 0x0000FF00, 0x00FF0000), zvq::kBmpReadInfoHeader},
        {"bit fields, 5-6-5 masks", withMasks(0xF800, 0x07E0, 0x001F), zvq::kBmpReadInfoHeader},
        {"bit fields, masks cut off", [&] {
             Bytes b = patched(30, 3);
             b.resize(58);
             return b;
         }(), zvq::kBmpReadInfoHeader},
        {"last row one byte short", truncated(good.size() - 1), zvq::kBmpReadImage},
        {"no pixel rows", truncated(54), zvq::kBmpReadImage},
        {"pixel offset past the end", patched(10, 1000), zvq::kBmpReadImage},
        {"huge size in a small file", [&] {
             // One row of this width already needs more than 4 GiB, and all rows together need
             // about 1.38e19 bytes, beyond a signed 64-bit number. A size check that overflowed
             // could take the small file for a complete one.
             Bytes b = patched(18, 0x7FFFFFFF);
             zvq::storeLE32(&b[22], 0x7FFFFFFF);
             return b;
         }(), zvq::kBmpReadImage},
        {"pixel offset near 4 GiB", patched(10, 0xFFFFFFF0u), zvq::kBmpReadImage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeBytes(dir.file("in.bmp"), c.bmp);
        writeText(dir.file("out.zvq"), "previous output");
        RunResult run = convert(dir.file("in.bmp"), dir.file("out.zvq"));
        EXPECT_EQ(run.exitCode, c.code);
        EXPECT_EQ(run.errorText, report(c.code));
        EXPECT_EQ(readText(dir.file("out.zvq")), "previous output");
    }
}

TEST(Bmp2zvq, RefusesFileNamesItCannotUse) {
    TempDir dir;
    const auto bmp = makeBmp(2, 2, 24, [](int, int) { return Bgr{1, 2, 3}; });
    writeBytes(dir.file("in.bmp"), bmp);

    RunResult missing = convert(dir.file("missing.bmp"), dir.file("a.zvq"));
    EXPECT_EQ(missing.exitCode, zvq::kBmpOpenInput);
    EXPECT_EQ(missing.errorText, report(zvq::kBmpOpenInput));
    EXPECT_FALSE(fs::exists(dir.file("a.zvq")));

    // Only the output's folder is missing here; the input is valid, so the code must name the
    // output.
    RunResult noFolder = convert(dir.file("in.bmp"), dir.file("no/such/folder.zvq"));
    EXPECT_EQ(noFolder.exitCode, zvq::kZvqOpenOutput);
    EXPECT_EQ(noFolder.errorText, report(zvq::kZvqOpenOutput));

    // Writing over the input would destroy it.
    RunResult same = convert(dir.file("in.bmp"), dir.path().string() + "/./in.bmp");
    EXPECT_EQ(same.exitCode, zvq::kZvqOpenOutput);
    EXPECT_EQ(readBytes(dir.file("in.bmp")), bmp);
    // A hard link is a second name for the same file, so comparing paths, even after removing the
    // "/./" used above, would not reveal that input and output are one.
    fs::create_hard_link(dir.file("in.bmp"), dir.file("link.bmp"));
    EXPECT_EQ(convert(dir.file("in.bmp"), dir.file("link.bmp")).exitCode, zvq::kZvqOpenOutput);
    EXPECT_EQ(readBytes(dir.file("link.bmp")), bmp);
}

TEST(Bmp2zvq, FailedPixelWriteIsReported) {
    TempDir dir;
    // The first 32 rows of 8 pixels make 32 * 8 * 4 = 1024 output bytes. A limit of 512 leaves 256
    // after the header block, so the write fails after 8 rows.
    writeBytes(dir.file("in.bmp"), makeBmp(8, 40, 24, [](int, int) { return Bgr{1, 2, 3}; }));
    // Room for the header block and part of the first chunk only.
    EXPECT_EQ(runWithFileSizeLimit("bmp2zvq", {dir.file("in.bmp"), dir.file("out.zvq"), "x"}, 512),
              zvq::kZvqWriteImage);
}
