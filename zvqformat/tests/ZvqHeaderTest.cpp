// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include <gtest/gtest.h>

#include <string>

#include "ErrorMessageTable.h"
#include "ZvqHeader.h"

using namespace zvq;

// Pins down the message table and the header format, since both are fixed outputs that other
// programs or files may depend on. The table test compares exact texts and the rows just outside
// the range. The header tests check the written bytes first, then that both spellings parse to the
// same values, then float extremes, refused input and size arithmetic. Each test builds its own
// data, so they can run in any order.
TEST(ErrorMessageTable, RowsAreExact) {
    EXPECT_EQ(errorMessage(0), "Error - no error");
    EXPECT_EQ(errorMessage(19), errorMessage(17));
    EXPECT_EQ(errorMessage(47), "Error - when reading image parameters from ZVQ input file");
    EXPECT_EQ(errorMessage(49), "Error - when setting file position in ZVQ inpput file");
    EXPECT_EQ(errorMessage(50), "Error - when setting file position in ZVQ output file");
    EXPECT_EQ(errorMessage(51), "Error - when opening TIFF input file");
    EXPECT_EQ(errorMessage(kFitsValuesBeyond32Bits),
              "Error - FITS input file holds values beyond the range of 32 bit integers or floats");
    // Catches a row count raised without adding a string, because the array would fill the gap
    // with an empty view.
    for (int row = 0; row < kErrorRowCount; ++row) EXPECT_FALSE(errorMessage(row).empty()) << row;
    EXPECT_EQ(errorMessage(kErrorRowCount), "");
    EXPECT_EQ(errorMessage(-1), "");
    EXPECT_EQ(errorMessageLine(20), "Error - when opening BMP input file\n");
}

TEST(ZvqHeader, BothSpellingsAreExactBytes) {
    EXPECT_EQ(formatHeader(HeaderSpelling::ConverterCR, "8", "1024", "1016", "3", "255"),
              "ZVQ V000\r 8\r 1024\r 1016\r 3\r 255\r");
    EXPECT_EQ(formatHeader(HeaderSpelling::ProgramCRCRLF, "8", "2", "1", "-5", "7"),
              "ZVQ V000\r\r\n 8\r\r\n 2\r\r\n 1\r\r\n -5\r\r\n 7\r\r\n");
}

TEST(ZvqHeader, BothSpellingsReadBackAlike) {
    for (auto spelling : {HeaderSpelling::ConverterCR, HeaderSpelling::ProgramCRCRLF}) {
        std::string bytes = formatHeader(spelling, "8", "1024", "1016", "3", "255");
        // Pads with zeros as in a real file, so the parser also has to stop at the first zero
        // byte.
        bytes.resize(kHeaderBytes, '\0');
        HeaderParse p = parseHeader(bytes);
        ASSERT_TRUE(p.ok());
        EXPECT_EQ(p.header.magic, "ZVQ V000");
        EXPECT_EQ(p.header.dataType, 8);
        EXPECT_EQ(p.header.width, 1024);
        EXPECT_EQ(p.header.height, 1016);
        EXPECT_EQ(p.header.intMin, 3);
        EXPECT_EQ(p.header.intMax, 255);
        EXPECT_TRUE(hasZvqMagic(p.header));
    }
}

TEST(ZvqHeader, FloatExtremesInAnyDecimalForm) {
    HeaderParse p = parseHeader("ZVQ V999\r -32\r 4\r 3\r -0.5\r 2.5E+03\r");
    ASSERT_TRUE(p.ok());
    EXPECT_TRUE(p.header.isFloat());
    EXPECT_TRUE(hasZvqMagic(p.header));
    EXPECT_EQ(p.header.magic, "ZVQ V999");
    EXPECT_FLOAT_EQ(p.header.floatMin, -0.5f);
    EXPECT_FLOAT_EQ(p.header.floatMax, 2500.0f);

    ZvqHeader h;
    h.dataType = -32;
    h.width = 2;
    h.height = 2;
    // -0.1 has no exact binary form, so the exact comparisons below hold only if the written text
    // reads back to the same float.
    h.floatMin = -0.1f;
    h.floatMax = 1e10f;
    // The header text goes in without padding here, so the end of the string ends the header.
    HeaderParse back = parseHeader(formatHeader(HeaderSpelling::ProgramCRCRLF, h));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.header.floatMin, -0.1f);
    EXPECT_EQ(back.header.floatMax, 1e10f);
}

// Each case has a single defect, so the expected error does not depend on the order of the checks.
// The third one is valid: it shows that the last field needs no line end.
TEST(ZvqHeader, RefusesDamagedHeaders) {
    struct Case {
        const char* text;
        HeaderError error;
    } cases[] = {
        {"", HeaderError::Truncated},
        {"ZVQ V000\r 8\r 3\r 2\r 0\r", HeaderError::Truncated},
        {"ZVQ V000\r 8\r 3\r 2\r 0\r 255", HeaderError::None},
        {"ZVQ V000\r x\r 3\r 2\r 0\r 255\r", HeaderError::NotANumber},
        {"ZVQ V000\r 8\r 3.5\r 2\r 0\r 255\r", HeaderError::NotANumber},
        {"ZVQ V000\r 8\r 3\r 2\r 0\r 1.5\r", HeaderError::NotANumber},
        {"ZVQ V000\r 8\r 99999999999\r 2\r 0\r 1\r", HeaderError::NotANumber},
        {"ZVQ V000\r -32\r 3\r 2\r nan\r 1\r", HeaderError::NotANumber},
        {"ZVQ V000\r -32\r 3\r 2\r 0\r inf\r", HeaderError::NotANumber},
        {"ZVQ V000\r -32\r 3\r 2\r 0\r 1E+99\r", HeaderError::NotANumber},
        {"ZVQ V000\r 8\r 0\r 2\r 0\r 1\r", HeaderError::BadSize},
        {"ZVQ V000\r 8\r 3\r -2147483648\r 0\r 1\r", HeaderError::BadSize},
    };
    for (const auto& c : cases) EXPECT_EQ(parseHeader(c.text).error, c.error) << c.text;

    // The text stops after the width. If the bytes behind the padding were read, " 2 0 255" would
    // look like the missing height and extremes.
    std::string padded = "ZVQ V000\r 8\r 3\r";
    padded.resize(kHeaderBytes, '\0');
    padded += " 2 0 255";  // pixel bytes after offset 256 never count as header fields
    EXPECT_EQ(parseHeader(padded).error, HeaderError::Truncated);
    // This header parses without error, since parseHeader does not judge the magic; telling the
    // format apart is left to hasZvqMagic.
    EXPECT_FALSE(hasZvqMagic(parseHeader("BM\r 8\r 1\r 1\r 0\r 0\r").header));
}

TEST(ZvqHeader, SizesAndOffsets) {
    EXPECT_EQ(fileBytes(1, 1), 260u);
    EXPECT_EQ(pixelBlockBytes(6144, 4096), 100663296u);
    // 65536 x 65536 is 2^32, which would wrap to 0 in 32-bit arithmetic, so this shows that the
    // product is formed in 64 bits.
    EXPECT_EQ(fileBytes(65536, 65536), 256ull + 4ull * 65536ull * 65536ull);
    EXPECT_FALSE(pixelBlockBytes(0, 5));
    EXPECT_EQ(pixelOffset(1, 1, 10), 256u);
    // X = 3, Y = 2 in a 10-wide image is element (2 - 1) x 10 + (3 - 1) = 12, so its offset is 256
    // + 48 = 304.
    EXPECT_EQ(pixelOffset(3, 2, 10), 256u + 4u * 12u);
}
