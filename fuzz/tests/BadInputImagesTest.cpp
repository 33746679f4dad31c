// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Malformed FITS, TIFF and PGM files: fit2zvq, tif2zvq and pgm2zvq refuse each with its
// error row (message and two line ends in the error file, the row as exit code) without
// touching an existing output, and the program's Open shows the same row's message,
// keeps the previous image and leaves no temporary ZVQ file behind. Files that only look
// unusual (tiles, several pages) open; an image larger than the image store is refused
// by its converter with the row of its own, and the program shows its own message for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ConverterTestSupport.h"
#include "CoreTestFixture.h"
#include "ErrorMessageTable.h"
#include "InputFixtures.h"
#include "CoreMessages.h"
#include "OpenImage.h"
#include "TestImages.h"
#include "ZvqHeader.h"

namespace quorvix::testing {
namespace {

using inputfixtures::Bytes;

struct BadImage {
    std::string what;
    std::string fileName;  // the extension chooses the converter
    Bytes bytes;
    int code;                                   // the converter's row; 0: converted
    std::optional<std::string_view> openError;  // the program's own message, when it shows one
};

Bytes truncated(Bytes b, std::size_t size) {
    b.resize(std::min(size, b.size()));
    return b;
}

// The FITS header card that starts with key, replaced by key = value (80 columns).
Bytes withCard(Bytes b, const std::string& key, const std::string& value) {
    const std::string text(b.begin(), b.end());
    const std::size_t at = text.find(key);
    EXPECT_NE(at, std::string::npos) << key;
    if (at == std::string::npos) return b;
    std::string card = key;
    card.resize(8, ' ');
    card += "= ";
    card += std::string(20 - std::min<std::size_t>(20, value.size()), ' ') + value;
    card.resize(80, ' ');
    std::copy(card.begin(), card.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
}

// count bytes from at replaced by 0xFF.
Bytes garbled(Bytes b, std::size_t at, std::size_t count) {
    std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(at), count, 0xFF);
    return b;
}

Bytes text(const std::string& t) { return Bytes(t.begin(), t.end()); }

std::vector<BadImage> badImages() {
    const Bytes fits = inputfixtures::fitsBytes({.bitpix = 16, .width = 3, .height = 2});  // 2880 header + 2880 data
    const Bytes tiff = inputfixtures::tiffBytes({.width = 3, .height = 2});
    const Bytes tiled = inputfixtures::tiffBytes({.width = 20, .height = 20, .compression = 8, .tileWidth = 16, .tileLength = 16});
    std::vector<BadImage> cases;
    const auto add = [&](std::string what, std::string name, Bytes bytes, int code,
                         std::optional<std::string_view> openError = std::nullopt) {
        cases.push_back({std::move(what), std::move(name), std::move(bytes), code, openError});
    };

    add("FITS: empty file", "a.fits", {}, zvq::kFitsOpenInput);
    add("FITS: header cut short", "a.fits", truncated(fits, 1000), zvq::kFitsOpenInput);
    add("FITS: no data block", "a.fits", truncated(fits, 2880), zvq::kFitsReadImage);
    add("FITS: NAXIS1 of 2^31 - 1", "a.fits", withCard(fits, "NAXIS1", "2147483647"), zvq::kFitsReadParameters);
    add("FITS: NAXIS2 of 2^31", "a.fits", withCard(fits, "NAXIS2", "2147483648"), zvq::kFitsReadParameters);
    // Refused for its size from the header, before the missing rows are looked for.
    add("FITS: NAXIS2 of 2^31 - 1, data of 2 rows", "a.fits", withCard(fits, "NAXIS2", "2147483647"),
        zvq::kImageTooLarge, msg::kImageTooLarge);
    add("FITS: NAXIS 1", "a.fits", inputfixtures::fitsBytes({.bitpix = 16, .axes = std::vector<long>{5}}),
        zvq::kFitsWrongDimensions);
    add("FITS: NAXIS 3", "a.fits", inputfixtures::fitsBytes({.bitpix = 16, .width = 2, .height = 2, .extraAxes = {3}}),
        zvq::kFitsWrongDimensions);
    add("FITS: no image", "a.fits", inputfixtures::fitsBytes({.bitpix = 8, .axes = std::vector<long>{}}), zvq::kFitsNoImage);
    add("FITS: BITPIX 24", "a.fits", withCard(fits, "BITPIX", "24"), zvq::kFitsOpenInput);
    add("FITS: 64-bit values beyond int32", "a.fits",
        inputfixtures::fitsBytes({.bitpix = 64, .width = 2, .height = 1, .stored = [](int x, int) { return 1e12 * x; }}),
        zvq::kFitsValuesBeyond32Bits);

    add("TIFF: empty file", "a.tif", {}, zvq::kTiffReadParameters);
    add("TIFF: header only", "a.tif", truncated(tiff, 8), zvq::kTiffReadParameters);
    add("TIFF: pixel data cut short", "a.tif", truncated(tiff, 10), zvq::kTiffReadParameters);
    // libtiff writes the directory after the pixel data: a file cut short loses it.
    add("TIFF: directory cut off", "a.tif", truncated(tiled, tiled.size() - 40), zvq::kTiffReadParameters);
    add("TIFF: first tile's compressed data garbled", "a.tif", garbled(tiled, 8, 24), zvq::kTiffReadImage);
    add("TIFF: compressed strip garbled", "a.tif",
        garbled(inputfixtures::tiffBytes({.width = 30, .height = 30, .compression = 8}), 8, 24), zvq::kTiffReadImage);
    add("TIFF: RGB", "a.tif",
        inputfixtures::tiffBytes({.width = 2, .height = 2, .bitsPerSample = 8, .samplesPerPixel = 3, .photometric = 2}),
        zvq::kTiffNotGreyscale);
    add("TIFF: 1-bit", "a.tif", inputfixtures::tiffBytes({.width = 8, .height = 2, .bitsPerSample = 1}),
        zvq::kTiffNotGreyscale);
    add("TIFF: 32-bit integers", "a.tif", inputfixtures::tiffBytes({.width = 2, .height = 2, .bitsPerSample = 32}),
        zvq::kTiffNotGreyscale);
    add("TIFF: tiled", "a.tiff", tiled, 0);
    add("TIFF: three pages", "a.tif", inputfixtures::tiffBytes({.width = 3, .height = 2, .pages = 3}), 0);
    add("TIFF: wider than the image store", "a.tif", inputfixtures::tiffBytes({.width = 6145, .height = 1, .compression = 8}),
        zvq::kImageTooLarge, msg::kImageTooLarge);

    add("PGM: empty file", "a.pgm", {}, zvq::kPgmReadParameters);
    add("PGM: maxval 0", "a.pgm", text("P5 2 1 0\n\0\0"), zvq::kPgmReadParameters);
    add("PGM: raster cut short", "a.pgm", text("P5 2 2 255\nabc"), zvq::kPgmReadImage);
    add("PGM: absurd size, no raster", "a.pgm", text("P5 16777216 2147483647 65535\n"), zvq::kPgmReadImage);
    add("PGM: too wide for a chunk", "a.pgm", text("P5 16777217 1 255\n"), zvq::kPgmReadParameters);
    add("PGM: taller than the image store", "a.pgm", inputfixtures::makePgm({.width = 1, .height = 4097}),
        zvq::kImageTooLarge, msg::kImageTooLarge);
    return cases;
}

class BadInputImagesTest : public CoreTest {};

TEST_F(BadInputImagesTest, EveryMalformedImageGetsItsRowFromTheConverterAndTheOpen) {
    const std::string output = (dir.path() / "out.zvq").string();
    const std::string errorFile = (dir.path() / "out_error.txt").string();
    const Bytes previousOutput{'o', 'l', 'd'};
    for (const auto& c : badImages()) {
        SCOPED_TRACE(c.what);
        const std::string input = image(c.fileName);
        convtest::writeBytes(input, c.bytes);
        const std::string converter = c.fileName.ends_with(".pgm") ? "pgm2zvq"
                                      : c.fileName.ends_with(".fits") ? "fit2zvq"
                                                                      : "tif2zvq";

        convtest::writeBytes(output, previousOutput);
        const auto run = convtest::runProgram(converter, {input, output, "x", errorFile});
        EXPECT_EQ(run.exitCode, c.code);
        if (c.code != 0) {
            EXPECT_EQ(convtest::readText(errorFile), zvq::errorMessageLine(c.code) + "\n");
            EXPECT_EQ(convtest::readBytes(output), previousOutput) << "an existing output was touched";
        }

        loadIntImage(*session, 2, 1, [](int x, int) { return x; });
        sink.messages.clear();
        const bool opened = openImage(*session, input);
        EXPECT_FALSE(tempZvqExists());
        if (c.code == 0 && !c.openError) {
            EXPECT_TRUE(opened);
            EXPECT_TRUE(messages().empty());
            continue;
        }
        EXPECT_FALSE(opened);
        const std::string expected(c.openError ? *c.openError : zvq::errorMessage(c.code));
        EXPECT_EQ(messages(), std::vector<std::string>{expected});
        EXPECT_EQ(session->image.intPixels, (std::vector<std::int32_t>{1, 2}));
    }
}

}  // namespace
}  // namespace quorvix::testing
