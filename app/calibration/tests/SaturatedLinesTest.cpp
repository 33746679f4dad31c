// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Lines with saturated pixels at their peak are left out of the calibration: clipped
// synthetic lamp lines every time, unclipped ones never; and quorvix-calibrate names the
// lines it left out and still calibrates from the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "ConverterTestSupport.h"
#include "ErrorSink.h"
#include "LampSpectrum.h"
#include "LineFinding.h"
#include "ReadCalibration.h"
#include "SaturatedLines.h"
#include "SyntheticLamp.h"
#include "TestImages.h"

namespace quorvix {
namespace {

// Drives noisy lamp images through line finding and the choice between kept and left-out lines,
// checks that choice and its note on hand-written lines, then runs quorvix-calibrate on a bitmap.
// kLines is the shared truth: the images are drawn from it, and an entry's clipped flag says which
// way its line must go. In the session test the order matters: load the image, set the saturation
// source, take the spectrum, find the lines, select, since each step works on what the one before
// left behind.
constexpr int kWidth = 400, kRows = 8;

// Lines of sigma 1.5 px; those marked clipped peak at twice the level, the others at
// 0.6 of it (their Poisson noise stays far below the level).
struct Line {
    // Counted from 1 and fractional: 30.3 peaks between image columns 30 and 31, which are indices
    // 29 and 30 of a spectrum.
    double column;
    bool clipped;
};
// Three clipped and six unclipped lines, the counts the program test expects. The closest two are
// 31.2 px apart and a Gaussian is cut off 15 px from its centre, so no line adds to another's
// peak.
const std::vector<Line> kLines = {{30.3, false}, {72.8, true},  {115.5, false}, {160.2, false}, {203.7, true},
                                  {251.1, false}, {297.9, true}, {340.4, false}, {371.6, false}};

// Draws the rows with noise first and cuts them at level afterwards, so a clipped line gets a flat
// top of exactly level. For level 255 an unclipped peak is 153 plus 5.1 background, nearly eight
// standard deviations of its noise below the cut.
void loadLamp(Session& s, std::int16_t dataType, double level, unsigned seed) {
    std::vector<testing::SyntheticLine> lines;
    for (const Line& l : kLines) lines.push_back({l.column, (l.clipped ? 2.0 : 0.6) * level, 0});
    // One generator serves all rows: the noise differs from row to row, yet a seed gives the same
    // image again.
    std::mt19937 noise(seed);
    std::vector<std::vector<double>> rows;
    for (int y = 0; y < kRows; ++y) rows.push_back(testing::syntheticSpectrum(kWidth, lines, 1.5, 0.02 * level, &noise));
    // The image loaders count x and y from 1, the rows from 0.
    const auto value = [&](int x, int y) {
        return std::min(level, rows[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)]);
    };
    // The sign of the data type picks the loader: 8 and 20 are loaded as integers, -32 as float.
    // The integer cast loses nothing, as Poisson draws and the levels used here are whole numbers.
    if (dataType > 0)
        testing::loadIntImage(s, kWidth, kRows, [&](int x, int y) { return static_cast<std::int32_t>(value(x, y)); },
                              dataType);
    else
        testing::loadFloatImage(s, kWidth, kRows, [&](int x, int y) { return static_cast<float>(value(x, y)); },
                                dataType);
}

// The first two cases give neither keyword nor user level, so the level has to follow from the
// data type alone; the others supply it by one of the two routes.
TEST(SaturatedLines, ClippedLinesLeftOutEveryTimeUnclippedNever) {
    const struct {
        const char* name;
        std::int16_t dataType;
        double level;
        std::optional<SaturationKeyword> keyword;
        std::optional<double> userLevel;
    } cases[] = {
        {"unsigned byte", 8, 255, std::nullopt, std::nullopt},
        {"unsigned 16 bit", 20, 65535, std::nullopt, std::nullopt},
        {"16 bit, SATURATE 4095", 20, 4095, SaturationKeyword{4095, "SATURATE"}, std::nullopt},
        {"float, DATAMAX", -32, 20000, SaturationKeyword{20000, "DATAMAX"}, std::nullopt},
        {"float, level set", -32, 1500, std::nullopt, 1500.0},
    };
    RecordingErrorSink sink;
    auto s = testing::makeSession(sink);
    for (const auto& c : cases)
        for (unsigned seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(::testing::Message() << c.name << ", seed " << seed);
            loadLamp(*s, c.dataType, c.level, seed);
            // Both sources are assigned each round, empty ones too, because the session is shared
            // and a level from the case before could otherwise stay in force.
            s->saturation.keyword = c.keyword;
            s->saturation.userLevel = c.userLevel;
            auto found = lampSpectrum(*s, s->roi);
            ASSERT_FALSE(refusalOf(found));
            const LampSpectrum* spectrum = &std::get<LampSpectrum>(found);
            const LineSearch search = findLines(spectrum->values, spectrum->firstColumn);
            const LineSelection selection = leaveOutSaturatedLines(*s, s->roi, search.lines);
            EXPECT_EQ(selection.kept.size() + selection.leftOut.size(), search.lines.size());
            // One pixel of tolerance absorbs the noise in a found centre and is far less than the
            // spacing of the lines, so a found line can match one entry at most.
            const auto near = [](const std::vector<FoundLine>& found, double column) {
                return std::any_of(found.begin(), found.end(),
                                   [&](const FoundLine& f) { return std::abs(f.column - column) < 1.0; });
            };
            for (const Line& l : kLines) {
                // Checked first, so that a line the search missed is not mistaken for a wrong
                // selection.
                ASSERT_TRUE(near(search.lines, l.column)) << "line at " << l.column << " not found";
                EXPECT_EQ(near(selection.leftOut, l.column), l.clipped) << "line at " << l.column;
                EXPECT_EQ(near(selection.kept, l.column), !l.clipped) << "line at " << l.column;
            }
        }
}

TEST(SaturatedLines, PeakIsTheLinesCoreAndTheNoteNamesTheColumns) {
    // The third value is the width, and half of it on either side counts as the peak. In the last
    // case 99 lies 1.2 px from 100.2 (half width 1.5), 201 is the column nearest 200.6, and 303
    // lies exactly 3.0 from 300.0, so the limit itself counts; 1 and 2 touch no line.
    const std::vector<FoundLine> lines = {{100.2, 50, 3.0, 20}, {200.6, 50, 0.4, 20}, {300.0, 50, 6.0, 20}};
    const struct {
        std::vector<std::int32_t> saturated;
        std::size_t leftOut;
    } cases[] = {
        {{}, 0},
        {{102}, 1},        // within 1.5 px of 100.2
        {{103}, 0},        // beyond half the width
        {{201}, 1},        // a narrow line: the column nearest its centre
        {{202}, 0},
        {{297, 410}, 1},   // a wide line
        {{1, 2, 99, 201, 303}, 3},
    };
    for (const auto& c : cases) {
        const LineSelection selection = leaveOutSaturatedLines(lines, c.saturated);
        EXPECT_EQ(selection.leftOut.size(), c.leftOut) << ::testing::PrintToString(c.saturated);
        EXPECT_EQ(selection.kept.size() + selection.leftOut.size(), lines.size());
    }
    EXPECT_EQ(saturatedLinesNote({}), "");
    // A single line takes the singular of both nouns, and columns are printed with three decimals.
    EXPECT_EQ(saturatedLinesNote({lines[0]}), "1 line left out (saturated pixels at the peak): column 100.200");
    EXPECT_EQ(saturatedLinesNote({lines[0], lines[2]}),
              "2 lines left out (saturated pixels at the peak): columns 100.200, 300.000");
}

// quorvix-calibrate on an 8-bit lamp whose two brightest lines are clipped at 255: both
// are named on standard error, their pairs are passed over, and the others calibrate.
TEST(SaturatedLines, CalibrateLeavesOutClippedLinesAndSaysWhich) {
    convtest::TempDir dir;
    const auto wavelength = [](double x) { return 500 + 0.25 * x; };
    std::vector<testing::SyntheticLine> lines;
    // With background 8 the unclipped peaks reach about 158, well under 255 even with noise, while
    // the clipped ones reach about 508.
    for (const Line& l : kLines) lines.push_back({l.column, l.clipped ? 500.0 : 150.0, wavelength(l.column)});
    std::mt19937 noise(5);
    std::vector<std::vector<double>> rows;
    for (int y = 0; y < kRows; ++y) rows.push_back(testing::syntheticSpectrum(kWidth, lines, 1.5, 8, &noise));
    const std::string lamp = dir.file("lamp.bmp");
    convtest::writeBytes(lamp, convtest::makeBmp(kWidth, kRows, 24, [&](int x, int y) {
        // Cut before the cast, since converting a double above 255 to uint8_t is undefined. This
        // callback counts from 0, unlike the one in loadLamp.
        const auto v = static_cast<std::uint8_t>(std::min(255.0, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]));
        return convtest::Bgr{v, v, v};
    }));
    std::string pairs;
    // The columns are rounded, so a pair can be 0.5 px off its line (115.5 becomes 116), worth
    // 0.125 nm here; the wavelength belongs to the exact column.
    for (const Line& l : kLines) pairs += std::to_string(std::round(l.column)) + "," + std::to_string(wavelength(l.column)) + "\n";
    convtest::writeText(dir.file("pairs.csv"), pairs);

    const auto run = [&](std::vector<std::string> args) {
        return convtest::runProgram("quorvix-calibrate", args, {{"TMP", dir.path().string()}, {"TMPDIR", ""}});
    };
    auto result = run({lamp, "--pairs", dir.file("pairs.csv"), "--degree", "1"});
    ASSERT_EQ(result.exitCode, 0) << result.errorText;
    // The text compared stops after the first digit, and the loop below compares whole parts only,
    // because noise and clipping move the decimals of a found centre.
    EXPECT_NE(result.errorText.find("quorvix-calibrate: 3 lines left out (saturated pixels at the peak): columns 7"),
              std::string::npos)
        << result.errorText;
    for (const char* column : {"72.", "203.", "297."}) EXPECT_NE(result.errorText.find(column), std::string::npos) << column;
    EXPECT_NE(result.outputText.find("Lines found: 6 "), std::string::npos) << result.outputText;
    // The six unclipped lines give the straight line back within 0.01 nm.
    RecordingErrorSink sink;
    auto s = testing::makeSession(sink);
    // No image is loaded into this session, so the width is set by hand before the calibration is
    // read for its columns.
    s->image.width = kWidth;
    readCalibration(*s, dir.file("SpecCal.txt"));
    ASSERT_TRUE(s->calibration.available);
    for (int x = 30; x <= 370; x += 20)
        EXPECT_NEAR(s->calibration.wavelength[static_cast<std::size_t>(x - 1)], wavelength(x), 0.01) << x;

    // A level above every pixel leaves every line in.
    result = run({lamp, "--pairs", dir.file("pairs.csv"), "--degree", "1", "--saturation", "256"});
    ASSERT_EQ(result.exitCode, 0) << result.errorText;
    EXPECT_EQ(result.errorText.find("left out"), std::string::npos) << result.errorText;
    EXPECT_NE(result.outputText.find("Lines found: 9 "), std::string::npos) << result.outputText;
}

}  // namespace
}  // namespace quorvix
