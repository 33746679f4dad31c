// SPDX-License-Identifier: LicenseRef-QuorvixLite
// quorvix-batch as a user runs it: BMP files on disk, TMP and AppData of the test's own,
// the built program and converters from build/bin. What it writes is compared with the
// engine's results for the same pixels and settings, computed here in-process.
#include <fitsio.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AnalysisSettingsFile.h"
#include "BatchProcess.h"
#include "Centroid.h"
#include "ConverterTestSupport.h"
#include "InputFixtures.h"
#include "LineIntervals.h"
#include "SpectrumFits.h"
#include "ErrorMessageTable.h"
#include "ImageDerived.h"
#include "NumberFormat.h"
#include "Projection.h"
#include "ReadCalibration.h"
#include "RoiChange.h"
#include "RoiImageBuild.h"
#include "RoiSave.h"
#include "Saturation.h"
#include "SettingsLineFormat.h"
#include "TestImages.h"
#include "ValuesCsv.h"
#include "Wavelength.h"

namespace quorvix::batchtest {
namespace {

namespace fs = std::filesystem;
using Pixel = std::function<int(int x, int y)>;

// Size of the image that most of the BMP tests use. Some expected numbers follow from it, such as
// the 26 spectrum rows of RoI 1 in the analysis file test, and kWideRegion relies on the width
// being below 60.
constexpr int kWidth = 40;
constexpr int kHeight = 30;
// Coordinates count from 1, as in every Pixel function here: pattern(1, 1) is (37 + 11 + 1) % 256
// = 49. The result stays within 0...255, so it fits a byte, and the x * y term makes the step
// between neighbouring columns depend on the row.
int pattern(int x, int y) { return (x * 37 + y * 11 + x * y) % 256; }
// Values run from 20 to 219, for example (1 + 3) % 200 + 20 = 24 at column 1, row 1. It differs
// from pattern() so that results of two images in one run cannot be taken for each other.
int otherPattern(int x, int y) { return (x * x + 3 * y) % 200 + 20; }

// 400 + 0.5 X nm.
constexpr const char* kCalibration = "400,0.5\r\n";

// Compared character for character with the error output of a run with bad arguments, so an option
// added to the program's usage text has to be added here too. The final newline is appended by the
// test.
constexpr const char* kUsageLine =
    "Usage: quorvix-batch [--analysis FILE] [--out DIR] [--units pixel|wavelength] "
    "[--save-roi bmp|fit|pgm] [--bias FILE] [--dark FILE] [--flat FILE] [--dark-scale auto|none|X] "
    "[--saturation V] [--no-geometry] [--spectrum-fits native|linear] [--lines FILE] [--jobs N] [--quiet] [--shard I/N] [--resume]\n"
    "       [--files-from FILE [--null]] IMAGE [IMAGE ...]\n"
    "       quorvix-batch --merge DIR  (--help for details)";

// An analysis settings file of the seventeen records, in the main window's format.
std::string analysisFileText(const std::vector<std::string>& records) {
    std::string text;
    // Records go in one after another in the order given, with nothing put between them here, so
    // each list above must keep the order the settings reader expects.
    for (const std::string& r : records) text += settingsRecord(r);
    return text;
}

// RoI 1 columns 5...30 rows 3...12, RoI 2 rows 15...24 subtracted, intensity inverted,
// Sum projections, data thresholds 40...200.
const std::vector<std::string> kSubtractInvertSum = {"1", "1", "5", "3", "30", "12", "1", "5", "15", "30", "24",
                                                     "1", "0", "1", "40", "1", "200"};
// RoI 1 columns 2...20 rows 2...10 plus RoI 2 rows 11...19, Mean, thresholds off.
const std::vector<std::string> kAddMean = {"0", "1", "2", "2", "20", "10", "1", "2", "11", "20", "19",
                                           "0", "1", "0", "0", "0", "255"};
// RoI 1 over columns 1...60: fits a 64-column image, not a 40-column one.
const std::vector<std::string> kWideRegion = {"0", "1", "1", "1", "60", "20", "0", "1", "1", "60", "20",
                                              "1", "1", "0", "0", "0", "255"};

// RoI 1 over columns 1...10 and rows 1...10 alone.
const std::vector<std::string> kNarrowRoi1 = {"0", "1", "1", "1", "10", "10", "0", "1", "1", "10", "10",
                                              "1", "1", "0", "0", "0", "255"};

// Splits one CSV line (without its CR LF) into fields, undoing quotes.
std::vector<std::string> csvFields(const std::string& line) {
    // Starts with one empty field, so an empty line gives one empty field, and a line ending in a
    // comma gives an empty last field. The test of the Geometry column depends on such empty
    // fields keeping their place.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character: "a""b" becomes a"b.
            // The extra increment steps over the second quote, which would otherwise be taken for
            // the closing one. The length check keeps the look-ahead within the line.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            // Reached only outside quotes, so a comma inside a quoted file name stays part of the
            // name instead of starting a new field.
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// The lines of a file whose lines all end in CR LF; a line ended otherwise fails the test.
std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Text that ends in CR LF gives no empty last element: "a\r\nb\r\n" gives two lines, and empty
    // text gives none. The line counts asserted in the tests rely on this.
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            // A non-fatal failure: the test is marked failed but goes on with the lines collected
            // so far, and the unterminated rest is left out of the result. ASSERT macros cannot be
            // used here because the function returns a value.
            ADD_FAILURE() << "line without CR LF: " << text.substr(start);
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Goes with kValuePlots below by index: the suffix at position i names the file that holds the
// plot at position i. An entry added to one array needs its partner in the other and a larger loop
// bound in expectValuesFiles.
const char* kValueSuffixes[] = {"-XAxisProjection.csv", "-YAxisProjection.csv", "-Histogram.csv"};
const ValuesPlot kValuePlots[] = {ValuesPlot::Spectrum, ValuesPlot::Profile, ValuesPlot::Histogram};

// Fixture for the tests of the built program. A test writes its input below dir, starts the
// program through run(), and compares the files it leaves with a Session that engineState() builds
// from the same pixel function. GoogleTest makes a new fixture object for each test, so folders
// and recorded engine messages are not shared between tests.
class BatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // bmp2zvq is required besides the program itself because writeImage() produces BMP input.
        // GTEST_SKIP in SetUp returns at once and keeps the test body from running, so the folders
        // below are then not created.
        for (const char* program : {"quorvix-batch", "bmp2zvq"})
            if (!fs::exists(convtest::binaryPath(program))) GTEST_SKIP() << program << " not built";
        // Both folders lie below dir but apart from the image folders the tests use, so a test can
        // check that tmp is empty after a run without meeting its own input files.
        tmp = dir.path() / "tmp";
        appData = dir.path() / "appdata";
        fs::create_directories(tmp);
        fs::create_directories(appData);
    }

    // Sets TMP and AppData for the program, so its temporary files and stored settings go to this
    // test's folders instead of the user's. errorOnTerminal is handed to runProgram; the progress
    // test is the one that sets it, because progress lines depend on it.
    ProcessResult run(const std::vector<std::string>& args, bool errorOnTerminal = false) const {
        return runProgram("quorvix-batch", args, {{"TMP", tmp.string()}, {"AppData", appData.string()}},
                          errorOnTerminal);
    }

    // Only joins names and creates nothing. It serves for files a test expects as well as for
    // output folders that the program has to make itself.
    std::string path(const std::string& relative) const { return (dir.path() / relative).string(); }

    // Writes a 24-bit grey BMP and returns its full path for use as an argument. The pixel
    // function must stay within 0...255: a value of 300 would be cut to 44 in the file while
    // engineState() would still load 300, and the comparison would fail.
    std::string writeImage(const std::string& relative, int width, int height, const Pixel& v) const {
        const fs::path p = dir.path() / relative;
        fs::create_directories(p.parent_path());
        convtest::writeBytes(p.string(), convtest::makeBmp(width, height, 24, [&](int x, int y) {
                                 // The BMP writer counts pixels from 0 and the Pixel functions
                                 // from 1, hence the shift. Without it the file would hold v(0, 0)
                                 // where the engine's image has v(1, 1).
                                 const auto g = static_cast<std::uint8_t>(v(x + 1, y + 1));
                                 return convtest::Bgr{g, g, g};
                             }));
        return p.string();
    }

    // Used for calibration, geometry, settings and line interval files, and also for the files
    // that only pretend to be images. It creates missing parent folders, so a test can name a new
    // folder directly.
    std::string writeText(const std::string& relative, const std::string& text) const {
        const fs::path p = dir.path() / relative;
        fs::create_directories(p.parent_path());
        convtest::writeText(p.string(), text);
        return p.string();
    }

    // The engine's state for an image of these pixels after the same steps: calibration
    // file, analysis settings, X units, ROI image, projections, histogram, centroid.
    std::unique_ptr<Session> engineState(int width, int height, const Pixel& v, const std::string& calibration = {},
                                         const std::string& analysis = {},
                                         std::optional<bool> wavelengthUnits = std::nullopt,
                                         std::int16_t dataType = 8) {
        // The session reports to engineErrors, a member of the fixture, so the returned session
        // should not be used beyond the test that asked for it.
        auto s = std::make_unique<Session>(engineErrors);
        quorvix::testing::loadIntImage(*s, width, height, [&](int x, int y) { return v(x, y); }, dataType);
        computeDerivedValues(*s);
        // An empty path means that the image has no such file, and the step is left out rather
        // than run with an empty name.
        if (!calibration.empty()) readCalibration(*s, calibration);
        if (!analysis.empty()) {
            // Regions read from the settings file have to be applied before the ROI image is built
            // below, since the projections and the histogram are compared for those regions. A
            // file that cannot be read fails the test but does not end it.
            EXPECT_TRUE(readAnalysisSettings(*s, analysis));
            applyRoiChange(*s);
        }
        // Comes after the calibration and the settings file, so that an explicit choice has the
        // last word, as --units has in the program. With nullopt the units stay as the earlier
        // steps left them, which for a calibrated image without a settings file is wavelength.
        if (wavelengthUnits) s->roi.xUnitsWavelength = *wavelengthUnits;
        buildRoiImage(*s);
        computeXProjection(*s);
        computeYProjection(*s);
        buildRoiHistogram(*s);
        computeCentroidX(*s);
        computeCentroidY(*s);
        // engineErrors collects over the whole test, so a message from one engineState() call also
        // makes this check fail in later calls of the same test. Tests that provoke errors do so
        // through the program, whose messages arrive in ProcessResult::err.
        EXPECT_TRUE(engineErrors.messages.empty());
        return s;
    }

    // The three value files at stem + suffix hold exactly what the engine's export writes.
    static void expectValuesFiles(const Session& s, const std::string& stem) {
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(kValueSuffixes[i]);
            const std::string expected = valuesCsvText(s, kValuePlots[i]);
            // Without this check two empty texts would count as a match. ASSERT leaves only this
            // helper, so the calling test goes on after such a failure.
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(convtest::readText(stem + kValueSuffixes[i]), expected);
        }
    }

    // Looks for the three value files only. Other output for the same stem, such as a saved ROI
    // image, has to be checked separately.
    static void expectNoValuesFiles(const std::string& stem) {
        for (const char* suffix : kValueSuffixes) EXPECT_FALSE(fs::exists(stem + suffix)) << stem + suffix;
    }

    // The summary's line for an image, checked field by field against the engine.
    static void expectSummaryFields(const std::vector<std::string>& fields, const std::string& file,
                                    const Session& s, const std::string& operation) {
        const CentroidTexts texts = centroidTexts(s);
        const RoiRect& r = s.roi.roi1;
        // The wavelength belongs to the centroid rounded to a whole column, not to the fractional
        // centroid. With kCalibration a centroid of 20.3 is looked up at column 20, which is 400 +
        // 0.5 * 20 = 410 nm. An uncalibrated image has an empty field here.
        const std::string wavelength =
            s.calibration.available
                ? pixelToWavelengthText(s, static_cast<std::int32_t>(roundHalfEven(s.centroid.centroidX)))
                : "";
        // The sixteen columns of a summary without geometry or line intervals, in file order. The
        // data type is fixed, so this helper fits 8-bit images only, and the saturated count is
        // dereferenced, so the image must have a saturation level. The vectors are compared whole,
        // which makes an extra column fail as well.
        const std::vector<std::string> expected = {file,
                                                   std::to_string(s.image.width),
                                                   std::to_string(s.image.height),
                                                   "Unsigned byte",
                                                   s.image.minText,
                                                   s.image.maxText,
                                                   std::to_string(r.minX),
                                                   std::to_string(r.minY),
                                                   std::to_string(r.maxX),
                                                   std::to_string(r.maxY),
                                                   operation,
                                                   texts.x,
                                                   texts.y,
                                                   wavelength,
                                                   texts.area,
                                                   std::to_string(*saturatedInRoi1(s))};
        EXPECT_EQ(fields, expected);
    }

    // Root of everything a test writes. The paths tmp and appData are empty until SetUp() has
    // placed them below it.
    convtest::TempDir dir;
    fs::path tmp;
    fs::path appData;
    // Receives the messages of the engine running inside the test process, not those of the
    // started program.
    RecordingErrorSink engineErrors;
};

// Runs two images from different folders, only one of them with a SpecCal.txt beside it, in a
// single call. This shows that the calibration is looked up for each image and does not carry over
// from the first to the second. The upper-case .BMP of the second name must be accepted as well.
TEST_F(BatchTest, WritesTheWindowsValuesAndASummaryForCalibratedAndUncalibratedImages) {
    const std::string calibrated = writeImage("night/frame1.bmp", kWidth, kHeight, pattern);
    writeText("night/SpecCal.txt", kCalibration);
    // A name with a comma and a space, quoted in the summary.
    const std::string plain = writeImage("plain/frame, 2.BMP", 23, 17, otherPattern);

    const ProcessResult result = run({calibrated, plain});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");  // no messages, and no progress lines off a terminal

    const auto withCal = engineState(kWidth, kHeight, pattern, path("night/SpecCal.txt"));
    const auto withoutCal = engineState(23, 17, otherPattern);
    // Confirms that the calibration file alone switched the reference state to wavelength units.
    // If it had not, the comparison below would be made against a spectrum in pixels.
    ASSERT_TRUE(withCal->roi.xUnitsWavelength);
    expectValuesFiles(*withCal, path("night/frame1"));
    expectValuesFiles(*withoutCal, path("plain/frame, 2"));
    // The calibrated spectrum starts at the wavelength of column 1, the other at column 1.
    EXPECT_EQ(convtest::readText(path("night/frame1-XAxisProjection.csv")).rfind("400.5,", 0), 0u);
    // rfind with position 0 can only match at the very start, so a result of 0 means that the text
    // begins with the given characters. The comma in "1," keeps a first column of 10 or 17 from
    // matching.
    EXPECT_EQ(convtest::readText(path("plain/frame, 2-XAxisProjection.csv")).rfind("1,", 0), 0u);

    // Without --out the summary goes beside the first image.
    const auto lines = crlfLines(convtest::readText(path("night/quorvix-summary.csv")));
    // One header line and one line for each image, in the order of the arguments.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "File,Width,Height,Data Type,Minimum,Maximum,RoI 1 Min X,RoI 1 Min Y,RoI 1 Max X,RoI 1 Max Y,"
              "Operation,Centroid X,Centroid Y,Centroid Wavelength,Area (Pixels),saturated_pixels");
    expectSummaryFields(csvFields(lines[1]), calibrated, *withCal, "RoI 1");
    expectSummaryFields(csvFields(lines[2]), plain, *withoutCal, "RoI 1");
    // Looks at the raw line because csvFields() removes the quotes. The field comparison above
    // would also pass a name whose quotes were placed differently.
    EXPECT_NE(lines[2].find('"' + plain + '"'), std::string::npos);
    EXPECT_FALSE(fs::exists(path("plain/quorvix-summary.csv")));

    // The Open command's traces: the initial-values file in AppData, nothing left in TMP.
    EXPECT_TRUE(fs::exists(appData / "Drovanik" / "Quorvix" / "InitialValues.txt"));
    EXPECT_TRUE(fs::is_empty(tmp));
}

// The SpecGeom.txt beside an image straightens it before its analyses (a float image
// then) and the summary gets a Geometry column, empty for the image without one;
// --no-geometry gives the summary of a run without geometry.
TEST_F(BatchTest, AppliesTheGeometryBesideAnImageUnlessTurnedOff) {
    const std::string straightened = writeImage("geo/frame1.bmp", kWidth, kHeight, pattern);
    writeText("geo/SpecGeom.txt", "SpecGeom 1\r\ntilt,2.05E+01,1.5E+01,5.0E-02,0\r\n");
    const std::string plain = writeImage("plain/frame2.bmp", kWidth, kHeight, pattern);

    ProcessResult result = run({straightened, plain});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    auto lines = crlfLines(convtest::readText(path("geo/quorvix-summary.csv")));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].ends_with(",Area (Pixels),saturated_pixels,Geometry")) << lines[0];
    // Field 3 is the Data Type column. It differs between the two images although their BMP files
    // hold the same pixels, because only the first one went through the straightening.
    EXPECT_EQ(csvFields(lines[1])[3], "Single precision floating point");
    EXPECT_TRUE(lines[1].ends_with(",tilt")) << lines[1];
    EXPECT_EQ(csvFields(lines[2])[3], "Unsigned byte");
    EXPECT_TRUE(lines[2].ends_with(",")) << lines[2];

    // Writes to the same summary path as the first run. The count of three lines below therefore
    // also shows that the earlier summary was replaced and not extended.
    result = run({"--no-geometry", straightened, plain});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    lines = crlfLines(convtest::readText(path("geo/quorvix-summary.csv")));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].ends_with(",Area (Pixels),saturated_pixels")) << lines[0];
    // Both images have the same pixels, so without geometry their lines may differ only in the
    // file name. The comparison starts at the first comma, which works as long as the path itself
    // contains none.
    EXPECT_EQ(lines[1].substr(lines[1].find(',')), lines[2].substr(lines[2].find(',')));
}

// Runs one calibrated image through several settings files. Each case has its own settings file
// and output folder, so no case can pass on files that another one wrote. The cases also cover
// both ways of giving an option value, as a separate argument and after an equals sign.
TEST_F(BatchTest, AppliesTheAnalysisFileToEveryImage) {
    struct Case {
        const char* name;
        std::vector<std::string> records;
        std::vector<std::string> unitsArgs;
        // Must say the same as unitsArgs: false for pixel, true for wavelength, and nullopt when
        // no option is given. The first goes to the engine state, the second to the program, and a
        // mismatch would make the value files differ.
        std::optional<bool> wavelengthUnits;
        const char* operation;
    };
    const Case cases[] = {
        {"subtract-inverted-sum-thresholds", kSubtractInvertSum, {"--units", "pixel"}, false, "RoI 1 - RoI 2"},
        {"add-mean", kAddMean, {}, std::nullopt, "RoI 1 + RoI 2"},
        {"add-mean-wavelength", kAddMean, {"--units=wavelength"}, true, "RoI 1 + RoI 2"},
    };
    const std::string image = writeImage("in/frame.bmp", kWidth, kHeight, pattern);
    writeText("in/SpecCal.txt", kCalibration);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string analysis = writeText(std::string(c.name) + "-Analysis.txt", analysisFileText(c.records));
        const std::string out = path(std::string("out-") + c.name);
        std::vector<std::string> args = {"--analysis", analysis, "--out", out};
        args.insert(args.end(), c.unitsArgs.begin(), c.unitsArgs.end());
        args.push_back(image);

        const ProcessResult result = run(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");

        // The calibration is passed in the pixel case too, since the program reads the SpecCal.txt
        // beside the image whichever units are chosen, and the summary still gives the centroid's
        // wavelength.
        const auto s = engineState(kWidth, kHeight, pattern, path("in/SpecCal.txt"), analysis, c.wavelengthUnits);
        expectValuesFiles(*s, out + "/frame");
        const auto lines = crlfLines(convtest::readText(out + "/quorvix-summary.csv"));
        ASSERT_EQ(lines.size(), 2u);
        expectSummaryFields(csvFields(lines[1]), image, *s, c.operation);
        // With --out the value files go to that folder alone; none may appear beside the input
        // image.
        EXPECT_FALSE(fs::exists(path("in/frame-XAxisProjection.csv")));
    }
    // The first case's settings reached the engine state compared against: a 26-row
    // spectrum of sums, inverted, over RoI 1 only.
    const auto s = engineState(kWidth, kHeight, pattern, {}, path("subtract-inverted-sum-thresholds-Analysis.txt"));
    EXPECT_TRUE(s->analysis.intensityInverted);
    EXPECT_FALSE(s->analysis.xLimits.scaleIsMean);
    // RoI 1 of this file covers columns 5 to 30, and the spectrum has one row for each column: 30
    // - 5 + 1 = 26.
    EXPECT_EQ(crlfLines(convtest::readText(path("out-subtract-inverted-sum-thresholds/frame-XAxisProjection.csv")))
                  .size(),
              26u);
}

// A 16-bit FITS, TIFF and PGM file of the same values give the values files of that
// image: the extension chose the converter, and values, orientation and data type came
// through it unchanged.
TEST_F(BatchTest, SixteenBitFitsTiffAndPgmImagesGiveTheirTrueValues) {
    const int width = 40, height = 30;
    // Values run from 18045 at column 1, row 30 to 60087 at column 40, row 1. They lie on both
    // sides of 32768, so a mix-up of signed and unsigned would show, and the steep fall with y
    // makes an image turned upside down differ clearly.
    const Pixel v = [](int x, int y) { return 60000 - 1400 * y + 37 * x + (x * y) % 11; };
    // SetUp() checks only for the BMP converter. If one of these three is missing, only this test
    // is skipped.
    for (const char* program : {"fit2zvq", "tif2zvq", "pgm2zvq"})
        if (!fs::exists(convtest::binaryPath(program))) GTEST_SKIP() << program << " not built";
    fs::create_directories(path("in"));
    // FITS rows bottom first with BZERO 32768; TIFF and PGM rows top first.
    ASSERT_TRUE(inputfixtures::writeFits(path("in/fits.fits"),
                                         {.bitpix = 16, .width = width, .height = height, .bzero = 32768,
                                          .stored = [&](int x, int y) { return v(x + 1, y + 1) - 32768.0; }}));
    // Stored row 0 is the top row, so it gets v at row 30, and stored row 29 gets row 1. FITS
    // needs no such turn because its row 0 is already the bottom one. The extension is in upper
    // case to cover that spelling too.
    ASSERT_TRUE(inputfixtures::writeTiff(path("in/tiff.TIF"), {.width = width, .height = height, .compression = 8,
                                                               .value = [&](int x, int y) { return v(x + 1, height - y); }}));
    convtest::writeBytes(path("in/pgm.pgm"),
                         inputfixtures::makePgm({.width = width, .height = height, .maxval = 65535,
                                                 .value = [&](int x, int y) { return v(x + 1, height - y); }}));
    // The three files have different base names, which lets their results share one output folder
    // without being refused as a clash.
    const ProcessResult result =
        run({"--quiet", "--out", path("out"), path("in/fits.fits"), path("in/tiff.TIF"), path("in/pgm.pgm")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // One reference state is enough for all three formats, because each file was written from the
    // same pixel function and none has a calibration beside it.
    const auto expected = engineState(width, height, v, {}, {}, std::nullopt, 20);
    for (const char* stem : {"out/fits", "out/tiff", "out/pgm"}) {
        SCOPED_TRACE(stem);
        expectValuesFiles(*expected, path(stem));
    }
    const auto lines = crlfLines(convtest::readText(path("out/quorvix-summary.csv")));
    ASSERT_EQ(lines.size(), 4u);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(csvFields(lines[i])[3], "Unsigned integer (16 bit)");
}

// Places three unusable inputs between two good ones: a damaged bitmap, a file that does not exist
// and a file with an unsupported extension. The last image has to be processed after all three
// failures, and the exit code still has to report them.
TEST_F(BatchTest, ABadImageIsReportedAndTheOthersAreProcessed) {
    const std::string first = writeImage("in/first.bmp", kWidth, kHeight, pattern);
    const std::string bad = writeText("in/broken.bmp", "BM not really a bitmap");
    const std::string missing = path("in/missing.bmp");
    const std::string notBmp = writeText("in/photo.jpg", "jpeg");
    const std::string last = writeImage("in/last.bmp", 23, 17, otherPattern);

    const ProcessResult result = run({"--out", path("out"), first, bad, missing, notBmp, last});
    EXPECT_EQ(result.exitCode, 1);
    // Each message names its image and is the text the desktop program shows.
    const std::string expectedErrors = bad + ": " + std::string(zvq::errorMessage(26)) + "\n" + missing + ": " +
                                       std::string(zvq::errorMessage(20)) + "\n" + notBmp +
                                       ": Error - input file does not have the extension .bmp, .fit, .fits, .fts, .tif, "
                                       ".tiff or .pgm\n";
    // Compares the whole error output, so the messages must come in argument order, one line for
    // each failed image, with nothing in between for the good ones.
    EXPECT_EQ(result.err, expectedErrors);

    expectValuesFiles(*engineState(kWidth, kHeight, pattern), path("out/first"));
    expectValuesFiles(*engineState(23, 17, otherPattern), path("out/last"));
    for (const char* stem : {"out/broken", "out/missing", "out/photo"}) expectNoValuesFiles(path(stem));
    const auto lines = crlfLines(convtest::readText(path("out/quorvix-summary.csv")));
    // Header plus the two good images: a skipped image gets no line in the summary.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(csvFields(lines[1]).front(), first);
    EXPECT_EQ(csvFields(lines[2]).front(), last);
    // The check covers the failed images too: a conversion that breaks off must not leave a
    // temporary file behind.
    EXPECT_TRUE(fs::is_empty(tmp));
}

// kWideRegion reaches column 60. That is beyond the 40 columns of the first image but within the
// 64 of the second, while its 20 rows fit both. The settings file is therefore good or bad
// depending on the image, and the run must go on after the image it does not fit.
TEST_F(BatchTest, AnAnalysisFileWhoseRegionsExceedTheImageSkipsOnlyThatImage) {
    const std::string analysis = writeText("wide-Analysis.txt", analysisFileText(kWideRegion));
    const std::string small = writeImage("in/small.bmp", kWidth, kHeight, pattern);
    const std::string large = writeImage("in/large.bmp", 64, 32, otherPattern);

    const ProcessResult result = run({"--analysis", analysis, small, large});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, small + ": Error - wwhen reading analysis settings file\n");
    expectNoValuesFiles(path("in/small"));
    expectValuesFiles(*engineState(64, 32, otherPattern, {}, analysis), path("in/large"));
    const auto lines = crlfLines(convtest::readText(path("in/quorvix-summary.csv")));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(csvFields(lines[1]).front(), large);
}

// Covers images that can be read but give no output, each for a different reason: no contrast,
// units that need a missing calibration, and an output name already taken. In each case exactly
// one message is expected, and the exit code is 1.
TEST_F(BatchTest, ImagesWithoutAnAnalysisToWriteAreSkippedWithAMessage) {
    struct Case {
        const char* name;
        std::function<std::vector<std::string>()> prepare;  // returns the arguments
        std::string skipped;                                // the image reported and skipped
        std::string message;
    };
    const std::string good = writeImage("a/frame.bmp", kWidth, kHeight, pattern);
    const std::string flat = writeImage("flat/dark.bmp", 8, 8, [](int, int) { return 7; });
    // Shares its base name with the image in folder a. Beside their inputs the results would not
    // meet, but with --out both would become out/frame-..., so the later image is refused. Its
    // pixels differ, so an overwritten file would be noticed.
    const std::string sameName = writeImage("b/frame.bmp", 23, 17, otherPattern);
    const Case cases[] = {
        {"flat image", [&] { return std::vector<std::string>{good, flat}; }, flat,
         "Minimum and Maximum Equal - Analysis Not Performed"},
        {"wavelengths without calibration", [&] { return std::vector<std::string>{"--units", "wavelength", good}; },
         good, "Error - wavelength units asked for, but no calibration (SpecCal.txt) was read; image skipped"},
        {"two images, one output name", [&] { return std::vector<std::string>{"--out", path("out"), good, sameName}; },
         sameName, "Error - its output files would replace those of " + good + "; image skipped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult result = run(c.prepare());
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, c.skipped + ": " + c.message + "\n");
    }
    // Only the flat image is checked for missing files. The first case has already written results
    // beside a/frame.bmp, so their presence would say nothing about the wavelength case.
    expectNoValuesFiles(path("flat/dark"));
    // The first image of the clash keeps its files.
    expectValuesFiles(*engineState(kWidth, kHeight, pattern), path("out/frame"));
}

// Writes the spectrum in both FITS forms, reads it back, and compares it and the measured lines
// with the engine. The calibrated image covers 400.5 to 420 nm, so both intervals lie inside it.
// The uncalibrated one has only columns 1 to 23, which puts the same intervals outside.
TEST_F(BatchTest, WritesTheSpectrumAsFitsAndMeasuresTheLinesAsTheEngineDoes) {
    const std::string calibrated = writeImage("night/frame1.bmp", kWidth, kHeight, pattern);
    writeText("night/SpecCal.txt", kCalibration);
    const std::string plain = writeImage("plain/frame2.bmp", 23, 17, otherPattern);
    const std::string lines = writeText("lines.txt", "# two intervals\nA,403,412\nB,401,418.5\n");
    for (const char* form : {"native", "linear"}) {
        SCOPED_TRACE(form);
        const std::string out = path(std::string("out-") + form);
        const ProcessResult result = run({"--spectrum-fits", form, "--lines", lines, "--out", out, calibrated, plain});
        // The uncalibrated image gets the native form, with a message.
        const bool linear = std::string(form) == "linear";
        // Asking for the linear form without a calibration counts as a problem and sets the exit
        // code to 1, although the native table is still written for that image and read back
        // below.
        EXPECT_EQ(result.exitCode, linear ? 1 : 0);
        EXPECT_EQ(result.err, linear ? plain + ": The spectrum is not wavelength calibrated: saved as a pixel table "
                                               "(native form) only\n"
                                     : "");
        const auto withCal = engineState(kWidth, kHeight, pattern, path("night/SpecCal.txt"));
        const auto withoutCal = engineState(23, 17, otherPattern);
        for (const auto* s : {withCal.get(), withoutCal.get()}) {
            const spectra::Spectrum expected = spectra::spectrumFromSession(*s, true);
            const auto read = spectra::readSpectrumFits(out + (s == withCal.get() ? "/frame1" : "/frame2") +
                                                        "-spectrum.fits");
            // Has to stop the test here, since the lines below dereference the spectrum. The text
            // in read.problem then tells why reading failed.
            ASSERT_TRUE(read.spectrum) << read.problem;
            ASSERT_EQ(read.spectrum->flux.size(), expected.flux.size());
            EXPECT_EQ(read.spectrum->calibrated, expected.calibrated);
            // kCalibration's grid is even: the linear form has the same points.
            for (std::size_t i = 0; i < expected.flux.size(); ++i) {
                // The axis is compared with a small tolerance, since the linear form describes its
                // points by an even grid. The flux is compared exactly, after narrowing the
                // engine's value to the float that the file holds.
                EXPECT_NEAR(read.spectrum->axis[i], expected.axis[i], 1e-9);
                EXPECT_EQ(read.spectrum->flux[i], static_cast<float>(expected.flux[i]));
            }
        }
        // The summary's line columns are the engine's measurement, digit for digit.
        const auto summary = crlfLines(convtest::readText(out + "/quorvix-summary.csv"));
        ASSERT_EQ(summary.size(), 3u);
        const auto header = csvFields(summary[0]);
        // Sixteen ordinary columns and twenty for the two intervals. Index 16 is therefore the
        // first column of A, and index 35, the last one, belongs to B.
        ASSERT_EQ(header.size(), 16u + 20u);
        EXPECT_EQ(header[16], "A Centroid");
        EXPECT_EQ(header[35], "B EW Error");
        std::string problem;
        const auto intervals = spectra::parseLineIntervals(convtest::readText(lines), problem);
        ASSERT_TRUE(intervals);
        for (int row = 1; row <= 2; ++row) {
            const Session& s = row == 1 ? *withCal : *withoutCal;
            const auto fields = csvFields(summary[static_cast<std::size_t>(row)]);
            ASSERT_EQ(fields.size(), 36u);
            const spectra::Spectrum nm = spectra::spectrumFromSession(s, true);
            const spectra::Spectrum columns = spectra::spectrumFromSession(s, true, true);
            std::vector<std::string> expected;
            // Fields are appended interval by interval in the order of the lines file, first those
            // of A and then those of B, which is the order of the header. Both images are measured
            // with the same parsed intervals.
            for (const auto& line : intervals->lines)
                for (auto& t : spectra::lineFieldTexts(spectra::measureInterval(nm, columns, intervals->units, line)))
                    expected.push_back(t);
            EXPECT_EQ(std::vector<std::string>(fields.begin() + 16, fields.end()), expected);
            // The calibrated image is measured; the other one's columns 401... lie outside it.
            EXPECT_EQ(fields[16].empty(), row == 2);
        }
    }
    // A lines file that is not one stops the run before any image.
    const std::string bad = writeText("bad.txt", "A,1\n");
    const ProcessResult result = run({"--lines", bad, calibrated});
    EXPECT_EQ(result.exitCode, 1);
    // The message begins with the program's name instead of an image's, because the fault concerns
    // the run as a whole.
    EXPECT_EQ(result.err, "quorvix-batch: Error - cannot read the line intervals file " + bad +
                              " (line 1: expected NAME,W1,W2)\n");
}

// Compares the program's ROI image byte for byte with one saved by the engine in this process. A
// second part then checks a pair of inputs in which the ROI image of one would have the file name
// of the other.
TEST_F(BatchTest, SavesTheRoiImageAsTheRoiWindowDoes) {
    const std::string analysis = writeText("Analysis.txt", analysisFileText(kSubtractInvertSum));
    const std::string image = writeImage("in/frame.bmp", kWidth, kHeight, pattern);
    for (const char* format : {"bmp", "fit", "pgm"}) {
        SCOPED_TRACE(format);
        // A converter that was not built leaves out only its own format; the remaining formats are
        // still tested.
        if (!fs::exists(convtest::binaryPath(std::string("zvq2") + format))) continue;
        const std::string out = path(std::string("out-") + format);
        const ProcessResult result = run({"--analysis", analysis, "--save-roi", format, "--out", out, image});
        EXPECT_EQ(result.exitCode, 0) << result.err;

        // The ROI window's save of the same ROI image, in-process.
        auto s = engineState(kWidth, kHeight, pattern, {}, analysis);
        // saveRoiImage() runs in the test process, which does not have the TMP setting that run()
        // gives the program, so the session's temporary folder is set here.
        s->tempFolder = tmp.string();
        const std::string expected = path(std::string("expected/frame-RoI.") + format);
        fs::create_directories(path("expected"));
        ASSERT_TRUE(saveRoiImage(*s, expected));
        const auto bytes = convtest::readBytes(out + "/frame-RoI." + format);
        // Makes sure that there is something to compare, so that two empty results cannot count as
        // equal.
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes, convtest::readBytes(expected));
    }

    // An input image is never replaced by another image's ROI image.
    const std::string roiNamedInput = writeImage("in/frame-RoI.bmp", 23, 17, otherPattern);
    const auto before = convtest::readBytes(roiNamedInput);
    // No --out is given, so the ROI image of in/frame.bmp would be written to in/frame-RoI.bmp,
    // which is also an input. Only that save may be refused: the value files of the first image
    // are still expected below.
    const ProcessResult result = run({"--save-roi", "bmp", image, roiNamedInput});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
              image + ": Error - the ROI image " + roiNamedInput + " would replace an input image; not saved\n");
    EXPECT_EQ(convtest::readBytes(roiNamedInput), before);
    expectValuesFiles(*engineState(kWidth, kHeight, pattern), path("in/frame"));
    EXPECT_TRUE(fs::exists(path("in/frame-RoI-RoI.bmp")));
}

// Each row holds a command line and the problem it must be refused for. Many rows name a good
// image as well, so the refusal cannot come from a missing one, and the checks after the loop show
// that this image was left unprocessed.
TEST_F(BatchTest, BadUsageExitsWithTwoAndAUsageLine) {
    const std::string image = writeImage("in/frame.bmp", kWidth, kHeight, pattern);
    struct Case {
        std::vector<std::string> args;
        std::string problem;
    };
    // The job numbers 0 and 1025 lie just outside the accepted range of 1 to 1024, and 2x shows
    // that a number with trailing characters is refused whole. An option at the end of the line
    // and one with nothing after its equals sign both count as lacking a value.
    const Case cases[] = {
        {{}, "no image given"},
        {{"--quiet"}, "no image given"},
        {{"--bogus", image}, "unknown option '--bogus'"},
        {{"-q", image}, "unknown option '-q'"},
        {{image, "--out"}, "option '--out' needs a value"},
        {{"--analysis=", image}, "option '--analysis' needs a value"},
        {{"--units", "nm", image}, "--units takes pixel or wavelength"},
        {{"--save-roi", "tiff", image}, "--save-roi takes bmp, fit or pgm"},
        {{"--jobs", "0", image}, "--jobs takes a whole number from 1 to 1024"},
        {{"--jobs=2x", image}, "--jobs takes a whole number from 1 to 1024"},
        {{"--jobs", "1025", image}, "--jobs takes a whole number from 1 to 1024"},
        {{"--dark-scale", "half", image}, "--dark-scale takes auto, none or a factor of 0 or more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        const ProcessResult result = run(c.args);
        EXPECT_EQ(result.exitCode, 2);
        // The complete error output is compared: the problem first, then the usage text. Standard
        // output must stay empty, so a caller that reads it gets no part of the message.
        EXPECT_EQ(result.err, "quorvix-batch: " + c.problem + "\n" + kUsageLine + "\n");
        EXPECT_EQ(result.out, "");
    }
    // Nothing was processed.
    EXPECT_FALSE(fs::exists(path("in/quorvix-summary.csv")));
    expectNoValuesFiles(path("in/frame"));
}

TEST_F(BatchTest, HelpAndVersionGoToStandardOutput) {
    // The unknown option after --help must not matter: help is given with exit code 0, where the
    // same option without --help is bad usage with exit code 2.
    const ProcessResult help = run({"--out", "x", "--help", "--bogus"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: quorvix-batch [OPTIONS] IMAGE [IMAGE ...]", 0), 0u);
    // The default operation as a run without --analysis writes it in the summary ("RoI 1").
    EXPECT_NE(help.out.find("default: RoI 1 over the whole image alone (RoI 2 off)"), std::string::npos);
    EXPECT_EQ(help.out.find("RoI 1 - RoI 2"), std::string::npos);
    EXPECT_EQ(help.err, "");
    const ProcessResult version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // Compared in full, so this text has to change together with the program's version number.
    EXPECT_EQ(version.out, "quorvix-batch 2.0.25\n");
}

// The progress lines need several images, a terminal on the error output, and no --quiet. The
// first case meets all three conditions, and each of the others drops one of them and expects
// silence.
TEST_F(BatchTest, ProgressLinesOnlyOnATerminalAndForSeveralImages) {
    const std::string first = writeImage("in/first.bmp", kWidth, kHeight, pattern);
    const std::string second = writeImage("in/second.bmp", 23, 17, otherPattern);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool terminal;
        std::string expected;
    };
    // These lines end in CR LF, unlike the plain newline expected after messages in the other
    // tests, because this text is compared as it arrives from a terminal.
    const std::string progress = "quorvix-batch: image 1 of 2: " + first + "\r\nquorvix-batch: image 2 of 2: " +
                                 second + "\r\n";
    const Case cases[] = {
        {"two images on a terminal", {first, second}, true, progress},
        {"quiet", {"--quiet", first, second}, true, ""},
        {"one image", {first}, true, ""},
        {"not a terminal", {first, second}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessResult result = run(c.args, c.terminal);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, c.expected);
    }
}

// The summary's saturated_pixels column: RoI 1's pixels at or above the level, which is
// --saturation when given, else a FITS image's SATURATE (before DATAMAX), else the data
// type's largest value; empty for a float image without any.
TEST_F(BatchTest, SaturatedPixelsColumnFollowsTheLevelAndItsPrecedence) {
    if (!fs::exists(convtest::binaryPath("fit2zvq"))) GTEST_SKIP() << "fit2zvq not built";
    // 3 pixels at 255, 2 more at 200 or above; RoI 1 of the analysis file leaves one of
    // the 255s outside.
    const Pixel bytes = [](int x, int y) {
        if ((x == 3 && y == 2) || (x == 7 && y == 5) || (x == 19 && y == 9)) return 255;
        if ((x == 4 && y == 4) || (x == 12 && y == 6)) return 210;
        // The remaining pixels are at most 149, so they stay below every level used here. At the
        // default level of 255 the count is 3, and at 200 the two pixels of 210 join them, giving
        // 5.
        return (x * 7 + y * 3) % 150;
    };
    const std::string bmp = writeImage("in/bytes.bmp", 20, 10, bytes);
    // 16-bit FITS: 2 pixels at 60000, 3 at 50000 ... 59999.
    const auto fitsWith = [&](const std::string& name, int bitpix, std::vector<std::pair<const char*, double>> keys) {
        const std::string file = path("in/" + name);
        const auto stored = [bitpix](int x, int y) {
            // Coordinates count from 0 here. The three middle values are 50200, 50900 and 50300,
            // and the rest run from 1000 to 1117. A level of 60000 thus counts 2 pixels, 50000
            // counts 5, and 200 counts all 96.
            const double v = (x == 1 && y == 1) || (x == 5 && y == 3) ? 60000.0
                             : (x == 2 && y == 7) || (x == 9 && y == 0) || (x == 3 && y == 4) ? 50000.0 + 100 * x
                                                                                               : 1000.0 + 10 * x + y;
            // For 16 bits the stored number is the value less BZERO: 60000 is stored as 27232,
            // which fits a signed 16-bit integer as 60000 itself would not. Float images hold the
            // value directly.
            return bitpix == 16 ? v - 32768.0 : v;
        };
        EXPECT_TRUE(inputfixtures::writeFits(file, {.bitpix = bitpix, .width = 12, .height = 8,
                                                   .bzero = bitpix == 16 ? std::optional<double>(32768) : std::nullopt,
                                                   .stored = stored}));
        fitsfile* f = nullptr;
        int status = 0;
        // CFITSIO calls do nothing more once status holds an error, so one check after closing
        // covers opening and writing the keys. EXPECT is used because a lambda that returns a
        // value cannot contain ASSERT.
        fits_open_file(&f, file.c_str(), READWRITE, &status);
        for (auto& [key, value] : keys) fits_update_key(f, TDOUBLE, key, &value, nullptr, &status);
        fits_close_file(f, &status);
        EXPECT_EQ(status, 0);
        return file;
    };
    // Holds both keys with different levels, so the count tells which one was used: 2 for SATURATE
    // and 5 for DATAMAX.
    const std::string both = fitsWith("both.fits", 16, {{"DATAMAX", 50000}, {"SATURATE", 60000}});
    const std::string dataMax = fitsWith("datamax.fits", 16, {{"DATAMAX", 50000}});
    const std::string plain = fitsWith("plain.fits", 16, {});
    const std::string floats = fitsWith("floats.fits", -32, {});
    const std::string floatsSaturate = fitsWith("floats-saturate.fits", -32, {{"SATURATE", 60000}});

    // Runs the six images with the given options and returns the last summary field of each, in
    // the order of the list below. Every call writes to the same folder and so replaces the
    // previous summary. The header check makes sure that the last field really is the saturated
    // count.
    const auto column = [&](const std::vector<std::string>& options) {
        std::vector<std::string> args = {"--quiet", "--out", path("out")};
        args.insert(args.end(), options.begin(), options.end());
        for (const std::string& image : {bmp, both, dataMax, plain, floats, floatsSaturate}) args.push_back(image);
        const ProcessResult result = run(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        const auto lines = crlfLines(convtest::readText(path("out/quorvix-summary.csv")));
        std::vector<std::string> counts;
        EXPECT_EQ(csvFields(lines.at(0)).back(), "saturated_pixels");
        for (std::size_t i = 1; i < lines.size(); ++i) counts.push_back(csvFields(lines[i]).back());
        return counts;
    };
    //                      bmp  both  datamax  plain (65535)  float  float, SATURATE
    EXPECT_EQ(column({}), (std::vector<std::string>{"3", "2", "5", "0", "", "2"}));
    // The option overrides the header keys and also gives the float image without keys a count.
    // All 96 FITS pixels are at least 1000, hence above 200.
    EXPECT_EQ(column({"--saturation", "200"}), (std::vector<std::string>{"5", "96", "96", "96", "96", "96"}));
    // The level need not be a whole number. At 59999.5 the pixels of 60000 count and those of
    // 50900 do not, and no byte value comes near it.
    EXPECT_EQ(column({"--saturation=59999.5"}), (std::vector<std::string>{"0", "2", "2", "2", "2", "2"}));
    // RoI 1 only: columns 1 to 10 of the byte image (one 255 outside), rows 1 to 10.
    const std::string analysis = writeText("narrow-Analysis.txt", analysisFileText(kNarrowRoi1));
    std::vector<std::string> args = {"--quiet", "--out", path("narrow"), "--analysis", analysis, bmp};
    ASSERT_EQ(run(args).exitCode, 0);
    EXPECT_EQ(csvFields(crlfLines(convtest::readText(path("narrow/quorvix-summary.csv"))).at(1)).back(), "2");
    // A level that is no number is bad usage.
    EXPECT_EQ(run({"--saturation", "high", bmp}).exitCode, 2);
}

}  // namespace
}  // namespace quorvix::batchtest
