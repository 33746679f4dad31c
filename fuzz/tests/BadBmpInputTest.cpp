// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Malformed BMP files: bmp2zvq refuses each with its error row (message and two line
// ends in the error file, the row as exit code) before it touches an existing output,
// and the program's Open shows the same row's message, keeps the previous image and
// leaves no temporary ZVQ file behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ConverterTestSupport.h"
#include "CoreTestFixture.h"
#include "ErrorMessageTable.h"
#include "FileMakers.h"
#include "OpenImage.h"
#include "TestImages.h"
#include "ZvqHeader.h"

namespace quorvix::testing {
namespace {

using fuzzing::BmpSpec;
using fuzzing::Bytes;
using fuzzing::makeBmp;

// Pairs damaged or unsupported BMP files with the error row expected for each, then runs every
// pair through both the converter program and the program's Open. Many entries are edits of one
// good 3 x 2 file; the helpers take its bytes by value, so an edit never leaks into the next
// entry. The test rewrites the input, the old output and the loaded image before each case, so
// leftovers of an earlier case cannot hide a failure.
struct BadBmp {
    std::string what;
    Bytes bytes;
    // The single expectation behind three checks: the exit code, the line in the error file and
    // the message that Open shows.
    int code;
};

// A size beyond the end would pad with zeros instead of cutting, so callers must pass at most
// b.size().
Bytes truncated(Bytes b, std::size_t size) {
    b.resize(size);
    return b;
}

// Overwrites four bytes, low byte first as BMP stores them. There is no bounds check: at + 4 must
// lie within the file. Calls can be nested to change several fields.
Bytes patched32(Bytes b, std::size_t at, std::uint32_t value) {
    zvq::storeLE32(&b[at], value);
    return b;
}

Bytes patched16(Bytes b, std::size_t at, std::uint16_t value) {
    zvq::storeLE16(&b[at], value);
    return b;
}

std::vector<BadBmp> badBmpFiles() {
    // A row is 3 pixels x 3 bytes = 9, padded to 12, so the file has 54 + 24 = 78 bytes. The
    // offset and short-row cases below depend on that total.
    const Bytes good = makeBmp({.width = 3, .height = 2});  // 54 header bytes, 2 rows of 12
    const Bytes bitFields = makeBmp({.width = 2, .height = 2, .bitCount = 32, .compression = 3});
    std::vector<BadBmp> cases;
    // Cut short inside or right after each field of the file header, then of the info header.
    for (std::size_t end : {0, 1, 2, 6, 8, 10, 13})
        cases.push_back({"file header cut at byte " + std::to_string(end), truncated(good, end), zvq::kBmpReadFileHeader});
    // From 14 bytes on the file header is complete, so the expected row changes; 53 is one byte
    // short of a whole info header.
    for (std::size_t end : {14, 18, 22, 26, 28, 30, 34, 38, 42, 46, 50, 53})
        cases.push_back({"info header cut at byte " + std::to_string(end), truncated(good, end), zvq::kBmpReadInfoHeader});
    // The three 4-byte masks follow the headers at bytes 54 to 65, so a cut at 60 falls inside the
    // second one.
    cases.push_back({"bit-field masks cut short", truncated(bitFields, 60), zvq::kBmpReadInfoHeader});
    cases.push_back({"no pixel rows", truncated(good, 54), zvq::kBmpReadImage});
    cases.push_back({"last row one byte short", truncated(good, good.size() - 1), zvq::kBmpReadImage});

    // Width is at byte 18 and height at byte 22. The casts keep the bit pattern, so -2 is stored
    // as 0xFFFFFFFE and reads back as a negative size.
    const auto withSize = [&](std::int32_t width, std::int32_t height) {
        return patched32(patched32(good, 18, static_cast<std::uint32_t>(width)), 22, static_cast<std::uint32_t>(height));
    };
    // Huge positive sizes count as a valid header with missing rows, hence the image row; zero and
    // negative sizes further down get the info header row.
    cases.push_back({"width 2^31 - 1", withSize(0x7FFFFFFF, 2), zvq::kBmpReadImage});
    cases.push_back({"height 2^31 - 1", withSize(3, 0x7FFFFFFF), zvq::kBmpReadImage});
    // 65536 x 65537 is 2^32 + 65536, which a 32-bit product would wrap to a harmless-looking
    // 65536.
    cases.push_back({"width x height beyond 32 bits", withSize(65536, 65537), zvq::kBmpReadImage});
    // The byte count is 2^64 - 2^34 + 4, past the signed 64-bit range.
    cases.push_back({"width x height x 4 beyond 64 bits", withSize(0x7FFFFFFF, 0x7FFFFFFF), zvq::kBmpReadImage});
    cases.push_back({"negative height (top-down rows)", withSize(3, -2), zvq::kBmpReadInfoHeader});
    cases.push_back({"height INT32_MIN", withSize(3, INT32_MIN), zvq::kBmpReadInfoHeader});
    cases.push_back({"negative width", withSize(-3, 2), zvq::kBmpReadInfoHeader});
    cases.push_back({"zero width", withSize(0, 2), zvq::kBmpReadInfoHeader});
    cases.push_back({"zero height", withSize(3, 0), zvq::kBmpReadInfoHeader});
    // One past the 78 bytes of the file, the smallest offset that lies beyond its end.
    cases.push_back({"pixel offset beyond the end", patched32(good, 10, 79), zvq::kBmpReadImage});
    cases.push_back({"pixel offset 2^32 - 1", patched32(good, 10, 0xFFFFFFFFu), zvq::kBmpReadImage});

    // Stored low byte first, 0x4142 becomes 0x42, 0x41, the letters B and A.
    cases.push_back({"signature BA", patched16(good, 0, 0x4142), zvq::kBmpReadFileHeader});
    cases.push_back({"signature of zeros", patched16(good, 0, 0), zvq::kBmpReadFileHeader});
    cases.push_back({"12-byte core info header", patched32(good, 14, 12), zvq::kBmpReadInfoHeader});
    cases.push_back({"8-bit palette", makeBmp({.width = 4, .height = 2, .bitCount = 8, .paletteEntries = 256}),
                     zvq::kBmpReadInfoHeader});
    cases.push_back({"4-bit palette", makeBmp({.width = 4, .height = 2, .bitCount = 4, .paletteEntries = 16}),
                     zvq::kBmpReadInfoHeader});
    cases.push_back({"1-bit palette", makeBmp({.width = 8, .height = 2, .bitCount = 1, .paletteEntries = 2}),
                     zvq::kBmpReadInfoHeader});
    cases.push_back({"16-bit", makeBmp({.width = 2, .height = 2, .bitCount = 16}), zvq::kBmpReadInfoHeader});
    cases.push_back({"RLE8", makeBmp({.width = 4, .height = 2, .bitCount = 8, .compression = 1, .paletteEntries = 4}),
                     zvq::kBmpReadInfoHeader});
    cases.push_back({"RLE4", makeBmp({.width = 4, .height = 2, .bitCount = 4, .compression = 2, .paletteEntries = 4}),
                     zvq::kBmpReadInfoHeader});
    // Only the compression field at byte 30 changes; the pixel rows stay valid 24-bit data, so the
    // refusal must come from the field itself.
    cases.push_back({"24-bit marked RLE8", patched32(good, 30, 1), zvq::kBmpReadInfoHeader});
    cases.push_back({"JPEG inside", patched32(good, 30, 4), zvq::kBmpReadInfoHeader});
    cases.push_back({"PNG inside", patched32(good, 30, 5), zvq::kBmpReadInfoHeader});
    cases.push_back({"bit fields, red and blue swapped",
                     makeBmp({.width = 2, .height = 2, .bitCount = 32, .compression = 3, .redMask = 0xFF,
                              .blueMask = 0xFF0000}),
                     zvq::kBmpReadInfoHeader});
    // Here the colour masks use the upper three bytes of each pixel and leave the lowest one out.
    cases.push_back({"bit fields in a 124-byte header, alpha-first masks",
                     makeBmp({.width = 2, .height = 2, .bitCount = 32, .infoSize = 124, .compression = 3,
                              .redMask = 0xFF000000u, .greenMask = 0x00FF0000u, .blueMask = 0x0000FF00u}),
                     zvq::kBmpReadInfoHeader});
    return cases;
}

class BadBmpInputTest : public CoreTest {};

TEST_F(BadBmpInputTest, EveryMalformedBmpGetsItsRowFromTheConverterAndTheOpen) {
    const auto cases = badBmpFiles();
    // Keeps the loop below from passing on an empty or badly shrunken list.
    ASSERT_GE(cases.size(), 30u);
    const std::string output = (dir.path() / "out.zvq").string();
    const std::string errorFile = (dir.path() / "out_error.txt").string();
    const Bytes previousOutput{'o', 'l', 'd'};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string input = image("bad.bmp");
        convtest::writeBytes(input, c.bytes);

        convtest::writeBytes(output, previousOutput);
        const auto run = convtest::runProgram("bmp2zvq", {input, output, "x", errorFile});
        EXPECT_EQ(run.exitCode, c.code);
        EXPECT_EQ(convtest::readText(errorFile), zvq::errorMessageLine(c.code) + "\n");
        EXPECT_EQ(convtest::readBytes(output), previousOutput) << "an existing output was touched";

        // The callback's x starts at 1, so the previous image holds {1, 2}, the values checked
        // after the refused open.
        loadIntImage(*session, 2, 1, [](int x, int) { return x; });
        sink.messages.clear();
        EXPECT_FALSE(openImage(*session, input));
        // Comparing the whole list also rules out a second message after the first.
        EXPECT_EQ(messages(), std::vector<std::string>{std::string(zvq::errorMessage(c.code))});
        EXPECT_FALSE(tempZvqExists());
        EXPECT_EQ(session->image.intPixels, (std::vector<std::int32_t>{1, 2}));
    }
}

}  // namespace
}  // namespace quorvix::testing
