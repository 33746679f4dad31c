// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Reduction results written as FITS: read back with CFITSIO (pixels, EXPTIME, HISTORY)
// and by the program's own FITS reader; exposures read from inputs.
#include <gtest/gtest.h>
#include <fitsio.h>

#include <filesystem>
#include <limits>

#include "ConverterTestSupport.h"
#include "FitsFrame.h"
#include "FitsToZvq.h"
#include "ZvqImageReader.h"

namespace quorvix::reduction {
namespace {

namespace fs = std::filesystem;

// Goes through the header by record number, as HISTORY may stand on many cards. A file that does
// not open gives an empty list, so the searches of the caller fail on it instead of the helper.
std::vector<std::string> historyOf(const std::string& path) {
    fitsfile* f = nullptr;
    int status = 0;
    std::vector<std::string> lines;
    if (fits_open_diskfile(&f, path.c_str(), READONLY, &status) != 0) return lines;
    int keys = 0;
    fits_get_hdrspace(f, &keys, nullptr, &status);
    for (int i = 1; i <= keys; ++i) {
        char card[FLEN_CARD] = {};
        fits_read_record(f, i, card, &status);
        const std::string text(card);
        // A FITS keyword takes the first 8 columns of a card. With "HISTORY " cut off, up to 72
        // characters of text are left.
        if (text.rfind("HISTORY ", 0) == 0) lines.push_back(text.substr(8));
    }
    fits_close_file(f, &status);
    return lines;
}

// A FITS file with one key of the given name (none when empty) on a small image.
void writeWithKey(const std::string& path, const char* key, double value) {
    // CFITSIO functions do nothing once status is nonzero, so the one check at the end stands for
    // the whole chain. A failed ASSERT leaves only this helper; the calling test runs on.
    fitsfile* f = nullptr;
    int status = 0;
    // fits_create_diskfile refuses a path that exists, and the tests write to the same path
    // several times.
    fs::remove(path);
    fits_create_diskfile(&f, path.c_str(), &status);
    long axes[2] = {3, 2};
    fits_create_img(f, SHORT_IMG, 2, axes, &status);
    if (key[0] != '\0') fits_write_key(f, TDOUBLE, key, &value, nullptr, &status);
    short pixels[6] = {1, 2, 3, 4, 5, 6};
    fits_write_img(f, TSHORT, 1, 6, pixels, &status);
    fits_close_file(f, &status);
    ASSERT_EQ(status, 0);
}

TEST(FitsFrame, WrittenFrameReadsBack) {
    convtest::TempDir dir;
    Frame frame(5, 3);
    // Steps of 0.25 from -1.0 to 2.5 are exact in a float, so the pixels can be compared with
    // EXPECT_EQ after each reading.
    for (std::size_t i = 0; i < frame.pixelCount(); ++i) frame.pixels[i] = 0.25f * static_cast<float>(i) - 1.0f;
    frame.exposure = 90.5;
    const std::string longName(100, 'n');
    const std::string path = dir.file("out.fits");
    AtomicFile pending = writeFitsFrame(path, frame, {"input " + longName, "method median"});
    EXPECT_FALSE(fs::exists(path));  // not there until committed
    ASSERT_TRUE(pending.commitWritten());

    fitsfile* f = nullptr;
    int status = 0;
    ASSERT_EQ(fits_open_diskfile(&f, path.c_str(), READONLY, &status), 0);
    int bitpix = 0;
    double exposure = 0;
    fits_get_img_type(f, &bitpix, &status);
    fits_read_key(f, TDOUBLE, "EXPTIME", &exposure, nullptr, &status);
    std::vector<float> pixels(frame.pixelCount());
    // The null pointer given for the null value switches off CFITSIO's replacing of undefined
    // pixels: the values come as they are stored.
    fits_read_img(f, TFLOAT, 1, static_cast<LONGLONG>(pixels.size()), nullptr, pixels.data(), nullptr, &status);
    fits_close_file(f, &status);
    EXPECT_EQ(status, 0);
    // In FITS a BITPIX of -32 means 32-bit IEEE floats.
    EXPECT_EQ(bitpix, -32);
    EXPECT_EQ(exposure, 90.5);
    EXPECT_EQ(pixels, frame.pixels);

    // A long line goes on over several cards.
    std::string joined;
    // Joined with nothing in between, so a text broken at a card's end is whole again: "input "
    // and 100 letters are 106 characters, 72 on one card and 34 on the next.
    for (const std::string& line : historyOf(path)) joined += line;
    EXPECT_NE(joined.find("input " + longName), std::string::npos);
    EXPECT_NE(joined.find("method median"), std::string::npos);

    // The program's FITS reader takes it like any other.
    const std::string zvq = dir.file("out.zvq");
    EXPECT_EQ(conv::convertFitsFileToZvq(path, zvq).code, 0);
    conv::FileRows rows;
    ASSERT_EQ(rows.open(zvq, 3), 0);
    EXPECT_EQ(rows.header().width, 5);
    EXPECT_EQ(rows.header().height, 3);
    conv::RowBand band;
    ASSERT_EQ(rows.readBand(0, 3, band), 0);
    // Must hold before the next check, which builds a vector from this pointer: 5 x 3 = 15 floats.
    ASSERT_NE(band.floats, nullptr);
    EXPECT_EQ(std::vector<float>(band.floats, band.floats + 15), frame.pixels);
}

// The same image written by CFITSIO to its own file, as the reference for the bytes.
void writeWithCfitsio(const std::string& path, const Frame& frame, const std::vector<std::string>& history,
                      const std::vector<FitsCard>& cards) {
    // The order of the calls is the order of the cards: EXPTIME, the further cards, then HISTORY.
    // The test compares bytes, so this order and the comment of EXPTIME have to agree with what
    // writeFitsFrame writes.
    fitsfile* f = nullptr;
    int status = 0;
    fs::remove(path);
    fits_create_diskfile(&f, path.c_str(), &status);
    long axes[2] = {frame.width, frame.height};
    fits_create_img(f, FLOAT_IMG, 2, axes, &status);
    if (frame.exposure) {
        double e = *frame.exposure;
        fits_write_key(f, TDOUBLE, "EXPTIME", &e, "exposure time in seconds", &status);
    }
    for (const FitsCard& card : cards) {
        double value = card.value;
        fits_write_key(f, TDOUBLE, card.key.c_str(), &value, card.comment.c_str(), &status);
    }
    for (const std::string& line : history) fits_write_history(f, line.c_str(), &status);
    // fits_write_img takes a pointer to non-const data, hence the copy of the const frame's
    // pixels.
    std::vector<float> pixels = frame.pixels;
    fits_write_img(f, TFLOAT, 1, static_cast<LONGLONG>(pixels.size()), pixels.data(), &status);
    fits_close_file(f, &status);
    ASSERT_EQ(status, 0);
}

// Writes each frame once with writeFitsFrame and once with CFITSIO and compares the whole files,
// so card layout, padding and byte order all count, not just the values a reader would give back.
TEST(FitsFrame, BytesEqualCfitsiosOwnFile) {
    convtest::TempDir dir;
    struct Case {
        int width, height;
        std::size_t historyLines;
        bool exposure, card;
    };
    // Data ending inside a record and on its end (720 floats = 2880 bytes); headers of
    // one record and of several.
    const Case cases[] = {{5, 3, 2, true, false}, {720, 1, 0, false, false}, {37, 41, 60, true, true}};
    for (const Case& c : cases) {
        Frame frame(c.width, c.height);
        for (std::size_t i = 0; i < frame.pixelCount(); ++i) frame.pixels[i] = 0.37f * static_cast<float>(i) - 5.0f;
        // NaN, minus infinity and the negative zero below are values a comparison of numbers
        // handles badly: NaN equals nothing, and -0.0 equals 0.0. The bytes tell them apart.
        frame.pixels[0] = std::numeric_limits<float>::quiet_NaN();
        frame.pixels[frame.pixelCount() - 1] = -std::numeric_limits<float>::infinity();
        // With more than two pixels, index 1 is neither the NaN at the start nor the infinity at
        // the end.
        if (frame.pixelCount() > 2) frame.pixels[1] = -0.0f;
        if (c.exposure) frame.exposure = 12.5;
        std::vector<std::string> history;
        // Each line has 96 or 97 characters and so needs two cards. The 60 lines of the last case
        // give 120 cards, more than three header records of 36 cards.
        for (std::size_t i = 0; i < c.historyLines; ++i) history.push_back("line " + std::to_string(i) + std::string(90, 'h'));
        std::vector<FitsCard> cards;
        if (c.card) cards.push_back({"GEOMCORR", 1.0, "geometry applied"});
        const std::string ours = dir.file("ours.fits"), theirs = dir.file("theirs.fits");
        AtomicFile pending = writeFitsFrame(ours, frame, history, cards);
        ASSERT_TRUE(pending.commitWritten());
        writeWithCfitsio(theirs, frame, history, cards);
        EXPECT_EQ(convtest::readBytes(ours), convtest::readBytes(theirs)) << c.width << " x " << c.height;
    }
}

// EXPTIME and EXPOSURE are each read when alone in the header. A file with neither, or one that is
// not FITS, gives nullopt and no exception.
TEST(FitsFrame, ExposureFromExptimeElseExposure) {
    convtest::TempDir dir;
    const std::string path = dir.file("in.fits");
    writeWithKey(path, "EXPTIME", 30);
    EXPECT_EQ(readFitsExposure(path), 30.0);
    writeWithKey(path, "EXPOSURE", 12.5);
    EXPECT_EQ(readFitsExposure(path), 12.5);
    writeWithKey(path, "", 0);
    EXPECT_EQ(readFitsExposure(path), std::nullopt);
    convtest::writeText(path, "not a FITS file");
    EXPECT_EQ(readFitsExposure(path), std::nullopt);

    // The image in an extension: its own header first, then the primary one.
    for (const bool extensionHasOne : {true, false}) {
        fitsfile* f = nullptr;
        int status = 0;
        fs::remove(path);
        fits_create_diskfile(&f, path.c_str(), &status);
        // An image of zero axes makes a primary header without data, so the real image goes to the
        // first extension.
        fits_create_img(f, SHORT_IMG, 0, nullptr, &status);
        double primary = 9, own = 12;
        fits_write_key(f, TDOUBLE, "EXPTIME", &primary, nullptr, &status);
        long axes[2] = {3, 2};
        fits_create_img(f, SHORT_IMG, 2, axes, &status);
        if (extensionHasOne) fits_write_key(f, TDOUBLE, "EXPOSURE", &own, nullptr, &status);
        fits_close_file(f, &status);
        ASSERT_EQ(status, 0);
        // The image's own header wins even with the second choice of key: its EXPOSURE of 12 is
        // taken over the primary header's EXPTIME of 9. Only without it does the 9 count.
        EXPECT_EQ(readFitsExposure(path), extensionHasOne ? 12.0 : 9.0);
    }
}

TEST(FitsFrame, SaturationFromSaturateElseDatamax) {
    convtest::TempDir dir;
    const std::string path = dir.file("in.fits");
    writeWithKey(path, "DATAMAX", 50000);
    auto level = readFitsSaturation(path);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->value, 50000.0);
    EXPECT_EQ(level->key, "DATAMAX");
    // Both: SATURATE, whichever comes first in the header.
    fitsfile* f = nullptr;
    int status = 0;
    // Opened again to add SATURATE behind the DATAMAX already there. A reader taking the first
    // match in the header would still answer 50000, so the 4095 expected below shows that the key
    // decides, not its place.
    fits_open_file(&f, path.c_str(), READWRITE, &status);
    double saturate = 4095;
    fits_write_key(f, TDOUBLE, "SATURATE", &saturate, nullptr, &status);
    fits_close_file(f, &status);
    ASSERT_EQ(status, 0);
    level = readFitsSaturation(path);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->value, 4095.0);
    EXPECT_EQ(level->key, "SATURATE");
    // The helper writes the file anew, which drops both saturation keys. An unrelated key must not
    // be taken for a level.
    writeWithKey(path, "EXPTIME", 30);
    EXPECT_FALSE(readFitsSaturation(path));
    convtest::writeText(path, "not a FITS file");
    EXPECT_FALSE(readFitsSaturation(path));
}

TEST(FitsFrame, UnwritableFolderIsRefused) {
    // The exception has to come from writeFitsFrame itself, as nothing is committed here.
    EXPECT_THROW(writeFitsFrame("/nonexistent-folder/out.fits", Frame(2, 2), {}), ReductionError);
}

}  // namespace
}  // namespace quorvix::reduction
