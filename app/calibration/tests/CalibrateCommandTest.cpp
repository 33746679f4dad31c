// SPDX-License-Identifier: LicenseRef-QuorvixLite
// quorvix-calibrate run as a program on a synthetic neon lamp image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>

#include "AutoAssign.h"
#include "CalibrateRun.h"
#include "ConverterTestSupport.h"
#include "CalibrationMessages.h"
#include "ReadCalibration.h"
#include "Session.h"
#include "SyntheticLamp.h"

namespace quorvix {
namespace {

namespace cm = calibration_messages;
namespace fs = std::filesystem;

// Runs quorvix-calibrate on lamp images drawn from a known wavelength curve and compares the
// SpecCal.txt it writes with that curve. The fixture draws the image and keeps its true lines; the
// tests turn those lines into pairs files or name a lamp and a range, start the program, and then
// read the written calibration back through readCalibration. Exit code 0 stands for a written
// calibration, 1 for a refused fit or a failed step, and 2 for bad usage. The last test calls the
// parser and the run directly, to read the printed table.
constexpr int kWidth = 1024;
constexpr int kHeight = 6;

double trueWavelength(double x) {
    const double t = (x - 512) / 512;
    return 625 + 95 * t + 1.2 * t * t;
}

// GoogleTest builds a new fixture and calls SetUp for each test, so a SpecCal.txt from one test
// cannot be seen by another. pairsFile and worstError both depend on the lines that SetUp fills
// in.
class CalibrateCommand : public ::testing::Test {
protected:
    void SetUp() override {
        lines = testing::linesOnDetector(testing::neonList(), trueWavelength, kWidth, 200, 10, 9);
        std::mt19937 noise(11);
        std::vector<std::vector<double>> rows;
        // One generator serves all the rows, so each row gets different noise; the fixed seed
        // keeps the image the same from run to run.
        for (int y = 0; y < kHeight; ++y) rows.push_back(testing::syntheticSpectrum(kWidth, lines, 1.5, 10, &noise));
        convtest::writeBytes(lamp(), convtest::makeBmp(kWidth, kHeight, 24, [&](int x, int y) {
            // The cap must come before the cast: converting a double above 255 to uint8_t is
            // undefined. Lines of amplitude 200 on a background of 10 leave room for the noise.
            const auto v = static_cast<std::uint8_t>(std::min(255.0, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]));
            return convtest::Bgr{v, v, v};
        }));
    }

    std::string lamp() const { return dir.file("lamp.bmp"); }

    convtest::RunResult run(std::vector<std::string> args) const {
        return convtest::runProgram("quorvix-calibrate", args, {{"TMP", dir.path().string()}, {"TMPDIR", ""}});
    }

    // The pairs file of the true columns, moved by offset pixels.
    std::string pairsFile(std::size_t count, double offset, const std::string& name = "pairs.csv") const {
        std::string text = "# column,wavelength\n";
        // Rounding adds up to half a pixel to the offset: a line at 100.4 with offset 1.5 is
        // written as 101.5, which is 1.1 pixels off, and the worst case is 2. A count above the
        // number of lines writes them all.
        for (std::size_t i = 0; i < count && i < lines.size(); ++i)
            text += std::to_string(std::round(lines[i].column) + offset) + "," + std::to_string(lines[i].wavelength) + "\r\n";
        const std::string path = dir.file(name);
        convtest::writeText(path, text);
        return path;
    }

    // The largest error of the written calibration over the lamp's lines, in nm.
    double worstError(const std::string& folder) const {
        RecordingErrorSink sink;
        auto session = std::make_unique<Session>(sink);
        // The width is set before the read, so that the calibration is read for the lamp's 1024
        // columns.
        session->image.width = kWidth;
        readCalibration(*session, folder + "/SpecCal.txt");
        // Infinity fails every upper bound in the tests, so an unreadable file cannot pass as a
        // small error.
        if (!session->calibration.available) return INFINITY;
        double worst = 0;
        // Checks the whole columns strictly between the outermost lines, which relies on the lines
        // being in column order. Columns count from 1 and the array from 0, hence x - 1.
        for (int x = static_cast<int>(lines.front().column) + 1; x < lines.back().column; ++x)
            worst = std::max(worst, std::abs(session->calibration.wavelength[static_cast<std::size_t>(x - 1)] - trueWavelength(x)));
        return worst;
    }

    convtest::TempDir dir;
    std::vector<testing::SyntheticLine> lines;
};

TEST_F(CalibrateCommand, RefusesBadUsage) {
    const std::string l = lamp();
    // Each entry breaks the usage in its own way: no source or two sources of wavelengths, an
    // unknown lamp, half a range, a degree or region out of bounds, a missing value. The file
    // p.csv is not created here; a missing pairs file exits with 1, so the expected 2 shows that
    // the arguments themselves were rejected.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {l},
        {l, "--pairs", "p.csv", "--lamp", "neon", "--range", "530:720"},
        {l, "--lamp", "neon"},
        {l, "--lamp", "sodium", "--range", "580:600"},
        {l, "--lamp", "neon", "--range", "720"},
        {l, "--pairs", "p.csv", "--range", "530:720"},
        {l, "--pairs", "p.csv", "--degree", "5"},
        {l, "--pairs", "p.csv", "--degree", "1.5"},
        {l, "--pairs", "p.csv", "--roi", "1,2,3"},
        {l, "--pairs", "p.csv", "--roi", "10,1,5,6"},
        {l, "--pairs", "p.csv", "--roi", "1,1,1e20,6"},
        {l, "--pairs", "p.csv", "--degree", "1e10"},
        {l, "--pairs", "p.csv", "--out="},
        {l, l, "--pairs", "p.csv"},
        {l, "--pairs"},
        {l, "--bogus", "1"},
    };
    for (const auto& args : cases) {
        const auto result = run(args);
        // back() on an empty vector is undefined, and the first case has no arguments.
        EXPECT_EQ(result.exitCode, 2) << (args.empty() ? "" : args.back());
        EXPECT_NE(result.errorText.find("Usage: quorvix-calibrate"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(dir.file("SpecCal.txt")));
}

// Approximate columns a pixel and a half off are moved onto their lines; the file goes
// beside the lamp image, and a second run into another folder keeps that folder's
// previous file as the backup.
TEST_F(CalibrateCommand, FitsPairsAndWritesSpecCal) {
    // With rounding the columns are at most 2 pixels off, inside the 3 pixels within which a line
    // is looked for.
    const auto result = run({lamp(), "--pairs", pairsFile(100, 1.5)});
    ASSERT_EQ(result.exitCode, 0) << result.errorText;
    EXPECT_LT(worstError(dir.path().string()), 0.01);

    const std::string out = dir.file("out");
    fs::create_directory(out);
    convtest::writeText(out + "/SpecCal.txt", "1,2\r\n");
    // Also covers the --name=value spelling beside the spaced one. The pairs file is rewritten
    // under the same name with the opposite offset.
    ASSERT_EQ(run({lamp(), "--pairs=" + pairsFile(100, -1.5), "--degree=3", "--out", out}).exitCode, 0);
    EXPECT_EQ(convtest::readText(out + "/SpecCal.txt.bak"), "1,2\r\n");
    EXPECT_LT(worstError(out), 0.01);
}

// A region that starts right of the first column: the lines keep their image columns.
// (Columns counted from the region's start would put every wavelength tens of nm off;
// the bound allows for the extrapolation left of the region.)
TEST_F(CalibrateCommand, RegionRightOfTheFirstColumnFitsImageColumns) {
    std::string text;
    for (const auto& line : lines)
        if (line.column > 300) text += std::to_string(std::round(line.column)) + "," + std::to_string(line.wavelength) + "\n";
    convtest::writeText(dir.file("right.csv"), text);
    // The region is left, top, right, bottom, counted from 1 and inclusive. Lost region offsets
    // would shift the lines by 250 columns, about 46 nm.
    const auto result = run({lamp(), "--pairs", dir.file("right.csv"), "--roi", "251,1,1024,6"});
    ASSERT_EQ(result.exitCode, 0) << result.errorText;
    EXPECT_LT(worstError(dir.path().string()), 0.05);
}

TEST_F(CalibrateCommand, AssignsALampAutomatically) {
    // The range is deliberately inexact: the true ends are about 531.4 and 721.2 nm, so it is some
    // 4 and 6 nm short.
    const auto result = run({lamp(), "--lamp", "neon", "--range", "535:715"});
    ASSERT_EQ(result.exitCode, 0) << result.errorText;
    EXPECT_LT(worstError(dir.path().string()), 0.01);
}

// A refused fit or a failed step writes nothing and says why.
TEST_F(CalibrateCommand, RefusesWithTheReasonAndWritesNothing) {
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    // All the pairs files are written while this list is built, before the first run, so files
    // with different contents need different names. Two pairs cannot fix the three coefficients of
    // degree 2, and offset 6 leaves each column at least 5.5 pixels from its own line. The region
    // reaching column 2000 is well formed and fails only against the image size, hence exit code 1
    // and not 2.
    const std::vector<Case> cases = {
        {{lamp(), "--pairs", pairsFile(2, 0, "two.csv"), "--degree", "2"}, cm::tooFewLines(2, 2)},
        {{lamp(), "--pairs", pairsFile(3, 0), "--roi", "1,1,2000,6"}, "is not inside the image"},
        {{lamp(), "--pairs", pairsFile(3, 6, "far.csv")}, "no line found within 3 pixels"},
        {{lamp(), "--pairs", dir.file("missing.csv")}, "cannot read the pairs file"},
        {{dir.file("missing.bmp"), "--pairs", pairsFile(3, 0)}, ""},
        {{lamp(), "--lamp", "argon", "--range", "300:350"}, "check the lamp and the range"},
    };
    for (const Case& c : cases) {
        const auto result = run(c.args);
        EXPECT_EQ(result.exitCode, 1) << c.reason;
        EXPECT_NE(result.errorText.find(c.reason), std::string::npos) << result.errorText;
        EXPECT_FALSE(fs::exists(dir.file("SpecCal.txt"))) << c.reason;
    }
}

// A pairs file with a wavelength of zero or below is refused, as the window refuses it.
TEST_F(CalibrateCommand, RefusesAPairsFileWithAWavelengthNotAboveZero) {
    // Negative zero compares equal to zero, so a test for values below zero alone would let both
    // "0" and "-0" through.
    for (const char* wavelength : {"0", "-585.2488", "-0"}) {
        std::string text = "# column,wavelength\n";
        for (std::size_t i = 0; i < 4; ++i)
            text += std::to_string(std::round(lines[i].column)) + "," + std::to_string(lines[i].wavelength) + "\n";
        text += std::to_string(std::round(lines[4].column)) + "," + std::string(wavelength) + "\n";
        convtest::writeText(dir.file("bad.csv"), text);
        const auto result = run({lamp(), "--pairs", dir.file("bad.csv")});
        EXPECT_EQ(result.exitCode, 1) << wavelength;
        EXPECT_NE(result.errorText.find(cm::badPairsWavelength(dir.file("bad.csv"), 6)), std::string::npos)
            << result.errorText;
        EXPECT_FALSE(fs::exists(dir.file("SpecCal.txt")));
    }
}

// A neon lamp spanning 578 ... 720 nm (24 list lines, as bright as the list says, 32
// rows) calibrated from ranges that are only roughly right: written and right within
// 0.01 nm over the lines, or refused with the reason and nothing written; never a wrong
// file.
TEST_F(CalibrateCommand, ChecksTheAutomaticAssignment) {
    // Gives 578 nm at column 1 (t = -1) and 720 nm at column 1024 (t = 1), unlike the fixture's
    // curve.
    const auto wavelength = [](double x) {
        const double t = (x - 512.5) / 511.5;
        return 648.2 + 71 * t + 0.8 * t * t;
    };
    const LineList list = testing::neonList();
    auto neon = testing::linesOnDetector(list, wavelength, kWidth, 0, 5, 5);
    // Replaces the amplitude of 0 passed above with one from the list's intensity, matched by
    // exact wavelength. An intensity of 1500 gives 140; from 3000 on the cap of 240 holds, which
    // with the background of 12 stays just below the 255 of a pixel before noise.
    for (auto& line : neon)
        for (const ReferenceLine& r : list.lines)
            if (r.wavelength == line.wavelength) line.amplitude = std::min(240.0, 40 + r.intensity / 15);
    constexpr int kRows = 32;
    std::mt19937 noise(5);
    std::vector<std::vector<double>> rows;
    for (int y = 0; y < kRows; ++y) rows.push_back(testing::syntheticSpectrum(kWidth, neon, 1.5, 12, &noise));
    const std::string image = dir.file("neon.bmp");
    convtest::writeBytes(image, convtest::makeBmp(kWidth, kRows, 24, [&](int x, int y) {
        const auto v = static_cast<std::uint8_t>(std::min(255.0, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]));
        return convtest::Bgr{v, v, v};
    }));
    struct Case {
        std::string range;
        bool written;
    };
    int number = 0;
    // Against the true 578 to 720 nm, the first range starts 12 nm late and the second is 180 nm
    // wide instead of 142. The reversed one has the right ends in the wrong direction, and the
    // last lies beyond the lamp's lines.
    for (const Case& c : {Case{"590:720", true}, Case{"560:740", true}, Case{"578:720", true}, Case{"720:578", false},
                          Case{"800:950", false}}) {
        // A folder of its own for each range keeps a file written for an earlier one from
        // upsetting the check that a refusal writes nothing.
        const std::string out = dir.file("out" + std::to_string(++number));
        const auto result = run({image, "--lamp", "neon", "--range", c.range, "--out", out});
        const std::string file = out + "/SpecCal.txt";
        if (!c.written) {
            EXPECT_EQ(result.exitCode, 1) << c.range;
            std::printf("range %s refused: %s", c.range.c_str(), result.errorText.c_str());
            EXPECT_NE(result.errorText.find("check the lamp and the range"), std::string::npos) << result.errorText;
            EXPECT_FALSE(fs::exists(file)) << c.range;
            continue;
        }
        ASSERT_EQ(result.exitCode, 0) << c.range << ": " << result.errorText;
        RecordingErrorSink sink;
        auto session = std::make_unique<Session>(sink);
        session->image.width = kWidth;
        readCalibration(*session, file);
        ASSERT_TRUE(session->calibration.available) << c.range;
        double worst = 0;
        // worstError cannot be used here, because it compares with the fixture's lines and curve;
        // this is the same check against the local ones.
        for (int x = static_cast<int>(neon.front().column) + 1; x < neon.back().column; ++x)
            worst = std::max(worst, std::abs(session->calibration.wavelength[static_cast<std::size_t>(x - 1)] - wavelength(x)));
        std::printf("range %s: worst column %.4f nm\n", c.range.c_str(), worst);
        EXPECT_LT(worst, 0.01) << c.range;
    }
}

// The table ends with the RMS in nm and in pixels.
TEST_F(CalibrateCommand, PrintsTheRmsInPixelsBesideNanometres) {
    // Runs inside the test process, so that the table can be sent to a stream the test reads back.
    const auto parsed = parseCalibrateCommand(std::vector<std::string>{lamp(), "--lamp", "neon", "--range", "535:715",
                                                                       "--out", dir.file("printed")});
    ASSERT_EQ(parsed.kind, CommandKind::Run) << parsed.problem;
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(runCalibrate(parsed.options, out), 0);
    // A stream open for update must be repositioned between writing and reading; this also returns
    // to the start of the table.
    std::rewind(out);
    std::string text;
    // ch is an int so that EOF stays distinct from every byte value.
    for (int ch; (ch = std::fgetc(out)) != EOF;) text += static_cast<char>(ch);
    std::fclose(out);
    const auto at = text.find("RMS: ");
    ASSERT_NE(at, std::string::npos) << text;
    // Cuts out the RMS line alone, so both units must stand on it and not elsewhere in the table.
    // Without a newline the length is huge and substr stops at the end of the text.
    const std::string line = text.substr(at, text.find('\n', at) - at);
    EXPECT_NE(line.find(" nm ("), std::string::npos) << line;
    EXPECT_NE(line.find(" px)"), std::string::npos) << line;
}

}  // namespace
}  // namespace quorvix
