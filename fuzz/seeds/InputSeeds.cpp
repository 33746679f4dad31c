// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Seeds of the input converters' fuzz targets: small FITS and TIFF files written with
// CFITSIO and libtiff, and PGM files, from the plainest to the edge layouts.
#include <cmath>
#include <limits>

#include "InputFixtures.h"
#include "Seeds.h"

namespace fuzzing {
namespace {

using inputfixtures::FitsFixture;
using inputfixtures::PgmFixture;
using inputfixtures::TiffFixture;

// Builds the seed inputs of four fuzz targets as byte strings, each stored with its target and a
// name. FITS, TIFF and regular PGM seeds come from fixtures, where an entry names just the fields
// it sets; the odd PGM headers and the exposure headers are spelled out byte by byte.
// inputConverterSeeds joins the four lists into the one that callers receive.
std::vector<Seed> fitsSeeds() {
    std::vector<Seed> s;
    const auto add = [&](const std::string& name, FitsFixture fixture) {
        // A 1 x 1 fixture is taken as one whose size was not given and becomes 3 x 2, while the 2
        // x 70 entry keeps its own size. A real 1 x 1 seed therefore cannot be added through this
        // helper.
        if (fixture.width == 1 && fixture.height == 1) {
            fixture.width = 3;
            fixture.height = 2;
        }
        s.push_back({"fit2zvq", name, inputfixtures::fitsBytes(fixture)});
    };
    add("8.fits", {.bitpix = 8});
    // FITS values are BZERO + BSCALE * stored, so the unsigned bytes 0 to 255 stand for -128 to
    // 127.
    add("8-bzero-128.fits", {.bitpix = 8, .bzero = -128});
    add("16.fits", {.bitpix = 16, .stored = [](int x, int y) { return -1000.0 * x + y; }});
    // The usual FITS form of unsigned 16-bit data: stored -32768 to 32767 becomes 0 to 65535.
    add("16-unsigned.fits", {.bitpix = 16, .bzero = 32768});
    // A fractional scale gives non-integer values: stored 4 becomes 1.5 + 0.25 * 4 = 2.5.
    add("16-bscale.fits", {.bitpix = 16, .bzero = 1.5, .bscale = 0.25});
    // Odd columns store 1, which is also the BLANK value, so they are undefined pixels beside
    // valid zeros.
    add("16-blank.fits", {.bitpix = 16, .blank = 1, .stored = [](int x, int) { return x % 2; }});
    add("32.fits", {.bitpix = 32, .stored = [](int x, int y) { return 2147483647.0 - x - y; }});
    // Stored -2147483648 plus the offset is 0, so the smallest stored number is the smallest
    // unsigned value.
    add("32-unsigned.fits", {.bitpix = 32, .bzero = 2147483648.0, .stored = [](int x, int) { return -2147483648.0 + x; }});
    add("64.fits", {.bitpix = 64, .stored = [](int x, int) { return x - 1.0; }});
    // 4294967296 is 2^32: column 0 fits in 32 bits, column 1 no longer does.
    add("64-beyond-int32.fits", {.bitpix = 64, .stored = [](int x, int) { return 4294967296.0 * x; }});
    add("minus32-nan.fits", {.bitpix = -32, .stored = [](int x, int) {
                                 return x == 1 ? std::numeric_limits<double>::quiet_NaN() : 0.5 * x;
                             }});
    add("minus64.fits", {.bitpix = -64, .stored = [](int x, int y) { return 1e-3 * x - 1e30 * y; }});
    add("in-extension.fits", {.bitpix = 16, .inExtension = true});
    add("third-axis-1.fits", {.bitpix = 16, .extraAxes = {1}});
    add("one-axis.fits", {.bitpix = 16, .axes = std::vector<long>{4}});
    add("70-rows.fits", {.bitpix = 16, .width = 2, .height = 70});
    return s;
}

std::vector<Seed> tiffSeeds() {
    std::vector<Seed> s;
    const auto add = [&](const std::string& name, const TiffFixture& fixture) {
        s.push_back({"tif2zvq", name, inputfixtures::tiffBytes(fixture)});
    };
    add("8bit.tif", {.width = 3, .height = 2, .bitsPerSample = 8});
    add("16bit.tif", {.width = 3, .height = 2});
    add("16bit-big-endian.tif", {.width = 3, .height = 2, .bigEndian = true});
    // 40 rows in strips of 7 make six strips, the last with only 5 rows.
    add("16bit-lzw-strips.tif", {.width = 4, .height = 40, .compression = 5, .rowsPerStrip = 7});
    add("16bit-deflate.tif", {.width = 8, .height = 8, .compression = 8});
    add("16bit-packbits.tif", {.width = 8, .height = 3, .compression = 32773});
    // 20 x 18 pixels need 2 x 2 tiles of 16 x 16, so the right and bottom tiles reach past the
    // image.
    add("16bit-tiles.tif", {.width = 20, .height = 18, .tileWidth = 16, .tileLength = 16});
    add("float.tif", {.width = 3, .height = 2, .bitsPerSample = 32, .sampleFormat = 3,
                      .value = [](int x, int) { return x == 1 ? std::numeric_limits<double>::infinity() : -0.5 * x; }});
    add("two-pages.tif", {.width = 2, .height = 2, .pages = 2});
    add("rgb.tif", {.width = 2, .height = 2, .bitsPerSample = 8, .samplesPerPixel = 3, .photometric = 2});
    add("signed16.tif", {.width = 2, .height = 2, .sampleFormat = 2});
    return s;
}

std::vector<Seed> pgmSeeds() {
    std::vector<Seed> s;
    const auto add = [&](const std::string& name, const inputfixtures::Bytes& bytes) { s.push_back({"pgm2zvq", name, bytes}); };
    const auto text = [](const std::string& t) { return inputfixtures::Bytes(t.begin(), t.end()); };
    add("p5-8bit.pgm", inputfixtures::makePgm({.width = 3, .height = 2}));
    add("p5-16bit.pgm", inputfixtures::makePgm({.width = 3, .height = 2, .maxval = 65535,
                                                .value = [](int x, int y) { return 65535.0 - 300 * x - y; }}));
    // A maxval above 255 means two bytes per sample, even though 1000 needs only ten bits.
    add("p5-70-rows.pgm", inputfixtures::makePgm({.width = 2, .height = 70, .maxval = 1000}));
    add("p2.pgm", inputfixtures::makePgm({.plain = true, .width = 3, .height = 2, .maxval = 4095}));
    // Reads as width 2, height 1, maxval 255 and the samples A and B. The comment after the width
    // ends at a carriage return; a parser that ends comments only at a newline would swallow the 1
    // and take 255 as the height.
    add("comments.pgm", text("P5#c\n\t2 #w\r1\n#m\n255\nAB"));
    // PGM requires a maxval above zero, so this header is invalid although a sample byte follows
    // it.
    add("maxval-0.pgm", text("P5 1 1 0\n\x01"));
    return s;
}

// FITS headers whose exposure the reduction reads: 80-character cards, the header and
// a 3 x 2 16-bit image each padded to 2880 bytes.
std::vector<Seed> exposureSeeds() {
    const auto fits = [](std::vector<std::string> cards, const std::vector<std::string>& extension) {
        const auto block = [](std::vector<std::string> lines) {
            std::string text;
            // Pads each card to 80 characters: "EXPTIME = '30 s'" has 16 and gets 64 spaces. The
            // min keeps the unsigned subtraction from wrapping on a longer card, which is left
            // uncut.
            for (std::string& line : lines) text += line.append(80 - std::min<std::size_t>(80, line.size()), ' ');
            text += std::string("END").append(77, ' ');
            // Six cards and END make 560 bytes, so 2320 spaces follow. The outer remainder turns a
            // full 2880 into 0, so a header that already fits exactly gains no empty block.
            return text.append((2880 - text.size() % 2880) % 2880, ' ');
        };
        std::string bytes = block(std::move(cards));
        if (!extension.empty()) bytes += block(extension);
        // The image needs 3 * 2 * 2 = 12 bytes; the zeros supply those and the padding in one
        // block. With an extension, the primary header says NAXIS = 0 and has no data, so this
        // block belongs to the extension.
        bytes.append(2880, '\0');
        return inputfixtures::Bytes(bytes.begin(), bytes.end());
    };
    const std::vector<std::string> image = {"SIMPLE  =                    T", "BITPIX  =                   16",
                                            "NAXIS   =                    2", "NAXIS1  =                    3",
                                            "NAXIS2  =                    2"};
    const auto with = [&image](std::string card) {
        // Works on a copy, so each seed starts from the same five cards and the added one comes
        // last.
        std::vector<std::string> cards = image;
        cards.push_back(std::move(card));
        return cards;
    };
    std::vector<Seed> s;
    s.push_back({"fits_exposure", "exptime.fits", fits(with("EXPTIME =                 30.5"), {})});
    s.push_back({"fits_exposure", "exposure.fits", fits(with("EXPOSURE=                  120"), {})});
    s.push_back({"fits_exposure", "exptime-text.fits", fits(with("EXPTIME = '30 s'"), {})});
    // Both headers carry EXPTIME, 9 in the primary and 12 in the extension that holds the image,
    // so the two sources can be told apart.
    s.push_back({"fits_exposure", "in-extension.fits",
                 fits({"SIMPLE  =                    T", "BITPIX  =                   16", "NAXIS   =                    0",
                       "EXTEND  =                    T", "EXPTIME =                    9"},
                      {"XTENSION= 'IMAGE   '", "BITPIX  =                   16", "NAXIS   =                    2",
                       "NAXIS1  =                    3", "NAXIS2  =                    2", "PCOUNT  =                    0",
                       "GCOUNT  =                    1", "EXPTIME =                   12"})});
    return s;
}

}  // namespace

std::vector<Seed> inputConverterSeeds() {
    std::vector<Seed> all;
    for (auto part : {fitsSeeds(), tiffSeeds(), pgmSeeds(), exposureSeeds()}) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace fuzzing
