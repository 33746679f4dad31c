// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Opening BMP images through the real bmp2zvq converter.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include "CoreTestFixture.h"
#include "InputFixtures.h"
#include "ErrorMessageTable.h"
#include "CoreMessages.h"
#include "OpenImage.h"
#include "PostLoadReset.h"
#include "ZvqHeader.h"

namespace quorvix::testing {
namespace {

// Runs openImage on real files in the images folder: the extension selects a converter, the
// converter writes a temporary file, and its content ends up in the session's image store. Callers
// follow a successful open with postLoadReset, which sets regions, zoom, thresholds and flags for
// the new image; tests that look at those call both in this order. Refused opens are made on top
// of a known previous image, which has to survive with its pixels and its file name. Errors are
// compared as the complete list of messages, so a second message for the same fault also fails a
// test.
class OpenImageTest : public CoreTest {
protected:
    // The base class has to run first, because it prepares the fixture. Without the converter the
    // tests are skipped and not failed, since nothing could be opened.
    void SetUp() override {
        CoreTest::SetUp();
        if (!fs::exists(convtest::binaryPath("bmp2zvq"))) GTEST_SKIP() << "bmp2zvq not built";
    }
    // Opens a 4 x 3 image with values 10 * x + y as the "previous" image.
    void openPrevious() {
        writeGreyBmp(image("prev.bmp"), 4, 3, 24, [](int x, int y) { return 10 * x + y; });
        ASSERT_TRUE(openImage(*session, image("prev.bmp")));
        ASSERT_TRUE(postLoadReset(*session));
        ASSERT_TRUE(messages().empty());
    }
    void expectPreviousIntact() {
        EXPECT_EQ(session->image.width, 4);
        EXPECT_EQ(session->image.height, 3);
        EXPECT_EQ(session->image.intPixels.size(), 12u);
        // Index 11 is the pixel (4, 3), from (3 - 1) * 4 + (4 - 1), and its value is 10 * 4 + 3 =
        // 43.
        EXPECT_EQ(session->image.intPixels.at(11), 43);
        // The names belong to the image on show, so a refused file must not leave its own name
        // here.
        EXPECT_EQ(session->names.fileName, "prev.bmp");
    }
};

TEST_F(OpenImageTest, CapitalBmpOpensAndLeavesNothingBehind) {
    // Width 3 at 24 bits has row padding; 32 bits has none.
    for (int bits : {24, 32}) {
        SCOPED_TRACE(bits);
        const std::string path = image("Shot1.BMP");
        // The hundreds tell the row and the units the column, so swapped rows or a shift caused by
        // padding would be visible. At 24 bits a row has 9 bytes of pixels, padded to 12.
        writeGreyBmp(path, 3, 2, bits, [](int x, int y) { return 100 * (y - 1) + x; });
        ASSERT_TRUE(openImage(*session, path));
        EXPECT_TRUE(messages().empty());

        const ImageStore& img = session->image;
        EXPECT_EQ(img.width, 3);
        EXPECT_EQ(img.height, 2);
        EXPECT_EQ(img.dataType, 8);
        EXPECT_FALSE(img.isFloat);
        EXPECT_EQ(img.intMin, 1);
        EXPECT_EQ(img.intMax, 103);
        EXPECT_TRUE(img.minMaxDiffer);
        EXPECT_EQ(img.intPixels, (std::vector<std::int32_t>{1, 2, 3, 101, 102, 103}));  // bottom row first
        EXPECT_EQ(img.headerMagic, "ZVQ V000");

        EXPECT_EQ(session->names.folder, images.string() + "/");
        EXPECT_EQ(session->names.fileName, "Shot1.BMP");
        // The extension is kept in lower case for comparison, while the file name above keeps its
        // spelling.
        EXPECT_EQ(session->names.extension, ".bmp");
        EXPECT_EQ(session->names.baseName, "Shot1");

        const BitmapInfoHeader& h = session->displayHeader;
        EXPECT_EQ(h.size, 40);
        EXPECT_EQ(h.width, 3);
        EXPECT_EQ(h.height, 2);
        EXPECT_EQ(h.planes, 1);
        // The display bitmap has 32 bits per pixel for both source depths, so its size is 3 * 2 *
        // 4 = 24 bytes.
        EXPECT_EQ(h.bitCount, 32);
        EXPECT_EQ(h.compression, 0);
        EXPECT_EQ(h.imageSize, 24);

        EXPECT_FALSE(tempZvqExists());
        // An error text beside the image belongs to a failed conversion; after a good one there
        // must be none.
        EXPECT_FALSE(fs::exists(images / "Shot1_error.txt"));
        EXPECT_FALSE(session->calibration.available);
    }
}

TEST_F(OpenImageTest, WrongExtensionRunsNoConverter) {
    openPrevious();
    // Just the last extension of the last path component counts: ".bmp" before ".gz" or in a
    // folder name does not help, and "fitz" is not accepted for its likeness to a known one. None
    // of these files exist, and still the extension is reported, so that check comes first.
    for (const char* name : {"picture.jpg", "noextension", "archive.bmp.gz", "folder.bmp/file", "scan.fitz", "page.tif.bak"}) {
        SCOPED_TRACE(name);
        ::setenv("WNX_INFN", "untouched", 1);
        sink.messages.clear();
        EXPECT_FALSE(openImage(*session, image(name)));
        EXPECT_EQ(messages(), std::vector<std::string>{std::string(msg::kInputBadExtension)});
        // The variables are set only right before the converter runs.
        EXPECT_STREQ(std::getenv("WNX_INFN"), "untouched");
        expectPreviousIntact();
    }
}

// Anything but a regular file is refused before the converter runs: a FIFO nobody
// writes would otherwise hold the open forever.
TEST_F(OpenImageTest, AnInputThatIsNoRegularFileRunsNoConverter) {
    openPrevious();
    fs::create_directories(images / "folder.bmp");
    // The names all end in .bmp, so they pass the extension check and reach the check of the file
    // kind.
    ASSERT_EQ(::mkfifo(image("pipe.bmp").c_str(), 0600), 0);
    // Reading this device never reaches an end, so a converter started on it would have no file
    // size to stop at.
    fs::create_symlink("/dev/zero", images / "device.bmp");
    for (const char* name : {"pipe.bmp", "folder.bmp", "device.bmp"}) {
        SCOPED_TRACE(name);
        ::setenv("WNX_INFN", "untouched", 1);
        sink.messages.clear();
        EXPECT_FALSE(openImage(*session, image(name)));
        // A path that does not exist is a different case: it goes on to the converter, which
        // reports that it cannot open its input.
        EXPECT_EQ(messages(), std::vector<std::string>{std::string(msg::kInputNotRegularFile)});
        EXPECT_STREQ(std::getenv("WNX_INFN"), "untouched");
        expectPreviousIntact();
    }
}

TEST_F(OpenImageTest, ConverterFailureLeavesErrorFileBesideImage) {
    openPrevious();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;  // empty: the file does not exist
        // Selects the expected text from the converters' shared message table.
        int row;
    };
    // Where an input fails decides the row. Five bytes are too few for a BMP file header. The TIFF
    // bytes hold the byte order mark and 42 but no directory, so the file fails at its parameters
    // and not at opening. P6 marks a colour image, which the PGM converter refuses while reading
    // parameters. Both FITS rows fail at opening, whether the file is absent or just six bytes
    // long.
    const Case cases[] = {
        {"missing.bmp", {}, zvq::kBmpOpenInput},
        {"short.bmp", {'B', 'M', 1, 2, 3}, zvq::kBmpReadFileHeader},
        // The extension chooses the converter, whose own row is shown.
        {"missing.FITS", {}, zvq::kFitsOpenInput},
        {"text.fts", {'S', 'I', 'M', 'P', 'L', 'E'}, zvq::kFitsOpenInput},
        {"missing.tiff", {}, zvq::kTiffOpenInput},
        {"text.tif", {'I', 'I', 42, 0}, zvq::kTiffReadParameters},
        {"colour.pgm", {'P', '6', ' ', '1', ' ', '1', ' ', '2', '5', '5', ' ', 0, 0, 0}, zvq::kPgmReadParameters},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sink.messages.clear();
        if (!c.bytes.empty()) convtest::writeBytes(image(c.name), c.bytes);
        EXPECT_FALSE(openImage(*session, image(c.name)));
        const std::string message(zvq::errorMessage(c.row));
        EXPECT_EQ(messages(), std::vector<std::string>{message});
        // The name is built from the stem without the extension, so missing.bmp, missing.FITS and
        // missing.tiff share missing_error.txt. Each failure must therefore replace the text of
        // the one before.
        const fs::path errorFile = images / (fs::path(c.name).stem().string() + "_error.txt");
        ASSERT_TRUE(fs::exists(errorFile));
        // Searching backwards from position 0 can match at the very start alone, so this is a test
        // for "begins with"; more text may follow the message.
        EXPECT_EQ(convtest::readText(errorFile.string()).rfind(message, 0), 0u);
        EXPECT_FALSE(tempZvqExists());
        expectPreviousIntact();
    }
}

TEST_F(OpenImageTest, EqualMinimumAndMaximumOpens) {
    writeGreyBmp(image("flat.bmp"), 5, 4, 24, [](int, int) { return 77; });
    ASSERT_TRUE(openImage(*session, image("flat.bmp")));
    ASSERT_TRUE(postLoadReset(*session));
    EXPECT_EQ(session->image.intMin, 77);
    EXPECT_EQ(session->image.intMax, 77);
    // A flat image is no error. It opens like others, and the cleared flags tell later code that
    // there is no range between the extremes.
    EXPECT_FALSE(session->image.minMaxDiffer);
    EXPECT_FALSE(session->roiImage.minMaxDiffer);
    EXPECT_EQ(session->image.minText, "77");
}

TEST_F(OpenImageTest, SecondOpenResetsRegionsAndInversions) {
    openPrevious();
    // These regions fit the 4 x 3 image. After the second open they must cover 6 x 5, so a region
    // carried over would be too small.
    session->roi.roi1 = {true, 2, 2, 3, 3};
    session->roi.roi2 = {true, 2, 1, 3, 2};
    session->roi.subtract = false;
    session->roi.rectanglesVisible = true;
    session->analysis.intensityInverted = true;
    session->display.displayInverted = true;
    session->roiView.invertDisplay = true;
    session->roiImage.upToDate = true;

    writeGreyBmp(image("second.bmp"), 6, 5, 32, [](int x, int y) { return x + y; });
    ASSERT_TRUE(openImage(*session, image("second.bmp")));
    ASSERT_TRUE(postLoadReset(*session));
    EXPECT_TRUE(messages().empty());
    const RoiState& roi = session->roi;
    EXPECT_FALSE(roi.roi1.on);
    // RoI 2 was on before and stays on, while RoI 1 is switched off.
    EXPECT_TRUE(roi.roi2.on);
    for (const RoiRect* r : {&roi.roi1, &roi.roi2}) {
        EXPECT_EQ(r->minX, 1);
        EXPECT_EQ(r->minY, 1);
        EXPECT_EQ(r->maxX, 6);
        EXPECT_EQ(r->maxY, 5);
    }
    EXPECT_TRUE(roi.subtract);
    EXPECT_FALSE(roi.rectanglesVisible);
    EXPECT_FALSE(session->analysis.intensityInverted);
    EXPECT_FALSE(session->display.displayInverted);
    EXPECT_FALSE(session->roiView.invertDisplay);
    EXPECT_FALSE(session->roiImage.upToDate);
    EXPECT_EQ(session->roiImage.width, 6);
    // The width of 6 is the longer side. Small images are enlarged by the same rule that shrinks
    // large ones, here by about 170.7.
    EXPECT_EQ(session->mainZoom.baseFactor, 1024.0f / 6.0f);
}

// The converter refuses it from its header, before it writes anything; the program
// shows its own message for it.
TEST_F(OpenImageTest, OversizedImageIsRefusedBeforeItsPixelsAreRead) {
    openPrevious();
    // Each pair exceeds one limit by a single pixel and keeps the other side at 1, so both limits
    // are tested separately with small files.
    for (auto [w, h] : {std::pair{6145, 1}, std::pair{1, 4097}}) {
        SCOPED_TRACE(::testing::Message() << w << " x " << h);
        sink.messages.clear();
        writeGreyBmp(image("big.bmp"), w, h, 24, [](int, int) { return 5; });
        EXPECT_FALSE(openImage(*session, image("big.bmp")));
        EXPECT_EQ(messages(), std::vector<std::string>{std::string(msg::kImageTooLarge)});
        EXPECT_TRUE(fs::is_empty(tmp)) << "the converter wrote into the temporary folder";
        // The error file holds the converter's own line and nothing else, although the message on
        // show is a different one.
        EXPECT_EQ(convtest::readText((images / "big_error.txt").string()),
                  zvq::errorMessageLine(zvq::kImageTooLarge) + "\n");
        expectPreviousIntact();
    }
}

TEST_F(OpenImageTest, CalibrationBesideTheImageIsRead) {
    // The two numbers act as offset and step: the wavelength of column x is 400 + 0.5 * x.
    convtest::writeText(image("SpecCal.txt"), "400,0.5\r\n");
    writeGreyBmp(image("cal.bmp"), 8, 2, 24, [](int x, int) { return x; });
    ASSERT_TRUE(openImage(*session, image("cal.bmp")));
    EXPECT_TRUE(session->calibration.available);
    EXPECT_TRUE(session->roi.xUnitsWavelength);
    // Index 0 is column 1, so the value is 400.5 and not 400; index 7 is column 8, giving 404.
    EXPECT_EQ(session->calibration.wavelength[0], 400.5f);
    EXPECT_EQ(session->calibration.wavelength[7], 404.0f);
    // The reset that follows leaves the units as the calibration set them.
    ASSERT_TRUE(postLoadReset(*session));
    EXPECT_TRUE(session->roi.xUnitsWavelength);
}

TEST_F(OpenImageTest, MissingTemporaryFolderFailsBeforeTheConverter) {
    openPrevious();
    // Cleared after the previous image was opened, because that open needed the folder itself.
    session->tempFolder.clear();
    sink.messages.clear();
    // A valid image, so the folder is the one thing that can make this open fail.
    writeGreyBmp(image("x.bmp"), 2, 2, 24, [](int, int) { return 1; });
    EXPECT_FALSE(openImage(*session, image("x.bmp")));
    EXPECT_EQ(messages(), std::vector<std::string>{std::string(msg::kNoTempFolder)});
    expectPreviousIntact();
}

// Whole open of the largest 24-bit image, bmp2zvq included; run with
// --gtest_also_run_disabled_tests to print the median of five opens.
TEST_F(OpenImageTest, DISABLED_TimeLargestOpen) {
    // The mask keeps the sum within a byte. The pixel data alone is about 75 MB.
    writeGreyBmp(image("large.bmp"), 6144, 4096, 24, [](int x, int y) { return (x + y) & 255; });
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i) {
        auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(openImage(*session, image("large.bmp")));
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    // After sorting, index 2 is the median and index 4 the maximum of five runs; a different
    // number of runs needs different indices here.
    std::printf("openImage 6144 x 4096 24-bit: median %.1f ms (min %.1f, max %.1f)\n", ms[2], ms[0], ms[4]);
}

}  // namespace
}  // namespace quorvix::testing

namespace quorvix::testing {
namespace {

// A FITS, TIFF or PGM image opens with its true values, upright, with its data type and
// extremes: the store's pixel (X, Y), Y = 1 the bottom row, holds v(X, Y).
TEST_F(OpenImageTest, FitsTiffAndPgmImagesOpenWithTheirTrueValues) {
    const int width = 7, height = 5;
    // The values run from 5013 at (1, 5) to 41091 at (7, 1). They are whole numbers and exceed
    // 32767, so they need the unsigned 16-bit type, code 20.
    const auto v = [](int x, int y) { return 50000.0 - 9000.0 * y + 13.0 * x; };
    // Multiples of 0.5 between -500002 and -99999, which a float holds exactly; this is what
    // allows the exact comparisons below.
    const auto fv = [](int x, int y) { return -2.5 + 0.5 * x - 1e5 * y; };
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> write;
        int dataType;
        bool isFloat;
        // Takes store coordinates, counted from 1 with the bottom row first. The writers count
        // from 0 in the row order of their format and have to convert.
        std::function<double(int x, int y)> value;
    };
    const Case cases[] = {
        {"u16.fits",
         [&](const std::string& p) {
             // The file stores signed values and adds bzero back on reading: 5013 is written as
             // -27755 and 41091 as 8323, both within int16. The first FITS row is the bottom one,
             // so y + 1 converts the row without turning it over.
             return inputfixtures::writeFits(p, {.bitpix = 16, .width = width, .height = height, .bzero = 32768,
                                                 .stored = [&](int x, int y) { return v(x + 1, y + 1) - 32768; }});
         },
         20, false, v},
        {"f32.FTS",
         [&](const std::string& p) {
             return inputfixtures::writeFits(p, {.bitpix = -32, .width = width, .height = height,
                                                 .stored = [&](int x, int y) { return fv(x + 1, y + 1); }});
         },
         -32, true, fv},
        {"u16.tiff",
         [&](const std::string& p) {
             // The first TIFF row is the top one, so row 0 maps to y = 5 and row 4 to y = 1. A
             // reader that does not turn the image would fail at the first pixel.
             return inputfixtures::writeTiff(p, {.width = width, .height = height, .compression = 5,
                                                 .value = [&](int x, int y) { return v(x + 1, height - y); }});
         },
         20, false, v},
        {"f32.tif",
         [&](const std::string& p) {
             // One 16 x 16 tile is larger than the 7 x 5 image, so the reader has to drop the
             // filling at its right and lower edges.
             return inputfixtures::writeTiff(p, {.width = width, .height = height, .bitsPerSample = 32, .sampleFormat = 3,
                                                 .tileWidth = 16, .tileLength = 16,
                                                 .value = [&](int x, int y) { return fv(x + 1, height - y); }});
         },
         -32, true, fv},
        {"u16.pgm",
         [&](const std::string& p) {
             // A maxval above 255 makes each sample two bytes, high byte first. The rows run from
             // the top, as in TIFF.
             convtest::writeBytes(p, inputfixtures::makePgm({.width = width, .height = height, .maxval = 65535,
                                                             .value = [&](int x, int y) { return v(x + 1, height - y); }}));
             return true;
         },
         20, false, v},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sink.messages.clear();
        ASSERT_TRUE(c.write(image(c.name)));
        // The messages are printed on failure because they name the converter step that refused
        // the file.
        ASSERT_TRUE(openImage(*session, image(c.name))) << ::testing::PrintToString(messages());
        const ImageStore& store = session->image;
        EXPECT_EQ(store.width, width);
        EXPECT_EQ(store.height, height);
        EXPECT_EQ(store.dataType, c.dataType);
        EXPECT_EQ(store.isFloat, c.isFloat);
        double lo = c.value(1, 1), hi = lo;
        for (int y = 1; y <= height; ++y)
            for (int x = 1; x <= width; ++x) {
                const auto i = static_cast<std::size_t>(zvq::pixelIndex(x, y, width));
                const double actual = c.isFloat ? store.floatPixels[i] : store.intPixels[i];
                // The expected value is rounded to float, as the float store holds it. For the
                // integer images this changes nothing, since values up to 41091 are exact in a
                // float.
                EXPECT_EQ(actual, static_cast<float>(c.value(x, y))) << x << ", " << y;
                lo = std::min(lo, c.value(x, y));
                hi = std::max(hi, c.value(x, y));
            }
        // The two branches have different types, so the integer extreme is converted to float
        // before the comparison; 5013 and 41091 survive this unchanged.
        EXPECT_EQ(c.isFloat ? store.floatMin : store.intMin, static_cast<float>(lo));
        EXPECT_EQ(c.isFloat ? store.floatMax : store.intMax, static_cast<float>(hi));
        EXPECT_FALSE(tempZvqExists());
        EXPECT_TRUE(messages().empty());
    }
}

}  // namespace
}  // namespace quorvix::testing
