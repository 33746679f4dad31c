// SPDX-License-Identifier: LicenseRef-QuorvixLite
// quorvix-reduce calibrate run as a program beside a SpecGeom.txt: each calibrated
// frame straightened as quorvix-batch straightens an image opened there, the result
// marked so that it is never straightened twice, and --no-geometry leaving it as it is.
#include <gtest/gtest.h>
#include <fitsio.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>

#include "ConverterTestSupport.h"
#include "FitsFrame.h"
#include "SpecGeomFile.h"
#include "SyntheticFrames.h"

namespace quorvix::geometry {
namespace {

namespace fs = std::filesystem;

// Builds a raw frame as star plus bias, puts a SpecGeom.txt beside it and runs quorvix-reduce on
// it with and without --no-geometry. The results are read back as pixels, geometry mark and
// HISTORY text. The expected pixels come from applying the same transform in memory to the result
// of the --no-geometry run, so calibration and straightening are checked apart. quorvix-batch then
// serves as a second reader that has to respect the mark.
constexpr std::int32_t kWidth = 160, kHeight = 64;
constexpr double kPi = 3.14159265358979323846;

struct FitsRead {
    std::vector<float> pixels;
    // Empty when the key cannot be read, which keeps an unmarked frame apart from one marked with
    // some other value.
    std::optional<double> corrected;  // the geometry mark
    std::string history;
};

FitsRead readFits(const std::string& path) {
    FitsRead r;
    fitsfile* f = nullptr;
    int status = 0;
    // A file that does not open gives an empty result; largestDifference turns its empty pixels
    // into INFINITY, so an upper bound on the difference fails.
    if (fits_open_diskfile(&f, path.c_str(), READONLY, &status) != 0) return r;
    r.pixels.resize(static_cast<std::size_t>(kWidth) * kHeight);
    fits_read_img(f, TFLOAT, 1, static_cast<LONGLONG>(r.pixels.size()), nullptr, r.pixels.data(), nullptr, &status);
    double mark = 0;
    // A missing key is a normal outcome here but sets an error status, and CFITSIO calls given a
    // non-zero status do nothing. A status of its own keeps the header reads below working and the
    // final check meaningful.
    int keyStatus = 0;
    if (fits_read_key(f, TDOUBLE, reduction::kGeometryCorrectedKey, &mark, nullptr, &keyStatus) == 0) r.corrected = mark;
    int keys = 0;
    fits_get_hdrspace(f, &keys, nullptr, &status);
    // CFITSIO counts header records from 1.
    for (int i = 1; i <= keys; ++i) {
        char card[FLEN_CARD] = {};
        fits_read_record(f, i, card, &status);
        // rfind with position 0 matches only at the start of the card, so a card that merely
        // mentions HISTORY is not taken.
        if (std::string(card).rfind("HISTORY ", 0) == 0) r.history += std::string(card).substr(8) + "\n";
    }
    fits_close_file(f, &status);
    EXPECT_EQ(status, 0) << path;
    return r;
}

// The pixels replace the frame's own buffer, so there must be kWidth * kHeight of them, row after
// row.
void writeFits(const std::string& path, std::vector<float> pixels) {
    reduction::Frame frame(kWidth, kHeight);
    frame.pixels = std::move(pixels);
    AtomicFile file = reduction::writeFitsFrame(path, frame, {});
    ASSERT_TRUE(file.commitWritten()) << path;
}

float largestDifference(const std::vector<float>& a, const std::vector<float>& b) {
    // Lists that cannot be compared count as infinitely different, so they never pass as equal.
    if (a.size() != b.size() || a.empty()) return INFINITY;
    float most = 0;
    for (std::size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}

class ReduceGeometry : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir.path() / "raw");
        std::mt19937 noise(3);
        // A tilted, curved trace on a bias with a pattern.
        const testing::Frame star = testing::starFrame(kWidth, kHeight, kTrace, 2.0, 3000, 100, &noise);
        std::vector<float> bias(star.pixels.size()), raw(star.pixels.size());
        for (std::size_t i = 0; i < bias.size(); ++i) {
            // The bias runs from 500 to 506 and repeats every 7 pixels. As 160 is not a multiple
            // of 7, the pattern shifts from row to row, and a frame straightened before its bias
            // is subtracted would keep traces of it well above the tolerance of the tests.
            bias[i] = 500.0f + static_cast<float>(i % 7);
            raw[i] = star.pixels[i] + bias[i];
        }
        writeFits(file("raw/bias.fits"), bias);
        writeFits(file("raw/sci.fits"), raw);
        ASSERT_FALSE(writeSpecGeom(file("raw"), kTransform, "").has_value());
    }

    std::string file(const std::string& name) const { return dir.file(name); }

    // Temporary and configuration folders point into the test's own folder, so settings looked up
    // through XDG_CONFIG_HOME are not those of the user running the tests.
    convtest::RunResult run(const std::string& program, std::vector<std::string> args) const {
        return convtest::runProgram(program, args,
                                    {{"TMP", dir.path().string()}, {"TMPDIR", ""}, {"XDG_CONFIG_HOME", dir.path().string()}});
    }

    // The folder must exist already, as copy_file creates none; call it after the run that writes
    // its results there.
    void copySpecGeomInto(const std::string& folder) const {
        fs::copy_file(file(std::string("raw/") + kSpecGeomName), file(folder + "/" + kSpecGeomName),
                      fs::copy_options::overwrite_existing);
    }

    // Must be declared before kTransform, which is initialised from it. The trace runs from row
    // 30.11 at column 1 to row 34.27 at column 160.
    const TiltModel kTrace{80.5, 32, std::tan(1.5 * kPi / 180), 3e-5};
    // With these values a line is displaced by 1.10 + 0.20 = 1.30 columns at row 1 and by -1.10 +
    // 0.20 = -0.90 at row 64.
    const Transform kTransform{kTrace, SlantModel{32.5, std::tan(-2.0 * kPi / 180), 2e-4}};
    convtest::TempDir dir;
};

TEST_F(ReduceGeometry, CalibrateStraightensOnceAsTheBatchDoes) {
    const auto straightened = run("quorvix-reduce", {"calibrate", "--bias", file("raw/bias.fits"), "--out", file("g"), file("raw/sci.fits")});
    ASSERT_EQ(straightened.exitCode, 0) << straightened.errorText;
    const auto plain = run("quorvix-reduce", {"calibrate", "--no-geometry", "--bias", file("raw/bias.fits"), "--out",
                                              file("p"), file("raw/sci.fits")});
    ASSERT_EQ(plain.exitCode, 0) << plain.errorText;
    const FitsRead g = readFits(file("g/sci-reduced.fits")), p = readFits(file("p/sci-reduced.fits"));
    EXPECT_EQ(g.corrected, 1.0);
    EXPECT_NE(g.history.find("geometry tilt 1.5000"), std::string::npos) << g.history;
    EXPECT_FALSE(p.corrected.has_value());
    EXPECT_EQ(p.history.find("geometry"), std::string::npos) << p.history;

    // The correction of the calibrated frame, after its masters.
    std::vector<float> want = p.pixels;
    applyTransform(kTransform, want, kWidth, kHeight);
    // The program works from the nine digits in SpecGeom.txt, kTransform from full doubles, hence
    // a tolerance instead of equality.
    EXPECT_LE(largestDifference(g.pixels, want), 1e-3f);
    // Shows that the transform really moves this frame; if it did nothing, the check above would
    // pass without any straightening.
    EXPECT_GT(largestDifference(g.pixels, p.pixels), 100.0f);

    // quorvix-batch straightens the plain result beside SpecGeom.txt and leaves the
    // straightened one as it is: both give the same figures.
    copySpecGeomInto("g");
    copySpecGeomInto("p");
    ASSERT_EQ(run("quorvix-batch", {"--out", file("bg"), file("g/sci-reduced.fits")}).exitCode, 0);
    ASSERT_EQ(run("quorvix-batch", {"--out", file("bp"), file("p/sci-reduced.fits")}).exitCode, 0);
    for (const char* kind : {"XAxisProjection", "YAxisProjection"}) {
        const std::string values = convtest::readText(file("bg/sci-reduced-") + kind + ".csv");
        // Two empty texts would compare equal below.
        EXPECT_FALSE(values.empty());
        EXPECT_EQ(values, convtest::readText(file("bp/sci-reduced-") + kind + ".csv")) << kind;
    }
    EXPECT_EQ(convtest::readText(file("bg/quorvix-summary.csv")).find("tilt+slant"), std::string::npos);
    EXPECT_NE(convtest::readText(file("bp/quorvix-summary.csv")).find("tilt+slant"), std::string::npos);

    // Calibrated again beside the same file: not straightened twice, and still marked.
    const auto again = run("quorvix-reduce", {"calibrate", "--out", file("g2"), file("g/sci-reduced.fits")});
    ASSERT_EQ(again.exitCode, 0) << again.errorText;
    const FitsRead g2 = readFits(file("g2/sci-reduced-reduced.fits"));
    EXPECT_EQ(g2.pixels, g.pixels);
    EXPECT_EQ(g2.corrected, 1.0);
    // The history tells what this run did; the input's own geometry line is not expected in it, so
    // the mark alone carries the state onward.
    EXPECT_EQ(g2.history.find("geometry"), std::string::npos) << g2.history;
}

// A stack straightens each calibrated frame before combining: the mean of two copies
// is the straightened calibrated frame, marked; without the geometry, the plain one.
TEST_F(ReduceGeometry, StackStraightensEachFrame) {
    // The copy lies in raw as well, so the same SpecGeom.txt applies to it.
    fs::copy_file(file("raw/sci.fits"), file("raw/copy.fits"));
    // Without alignment, the mean of two identical frames is that frame, which lets a single
    // calibrated frame serve as the expected result.
    const std::vector<std::string> common = {"--align", "none", "--method", "mean", "--bias", file("raw/bias.fits")};
    for (const bool geometry : {true, false}) {
        std::vector<std::string> args = {"stack", "-o", file(geometry ? "stack.fits" : "plain.fits")};
        args.insert(args.end(), common.begin(), common.end());
        if (!geometry) args.push_back("--no-geometry");
        args.insert(args.end(), {file("raw/sci.fits"), file("raw/copy.fits")});
        const auto result = run("quorvix-reduce", args);
        ASSERT_EQ(result.exitCode, 0) << result.errorText;
    }
    ASSERT_EQ(run("quorvix-reduce", {"calibrate", "--no-geometry", "--bias", file("raw/bias.fits"), "--out", file("p"),
                                     file("raw/sci.fits")}).exitCode, 0);
    const FitsRead stack = readFits(file("stack.fits")), plain = readFits(file("plain.fits")),
                   calibrated = readFits(file("p/sci-reduced.fits"));
    std::vector<float> want = calibrated.pixels;
    applyTransform(kTransform, want, kWidth, kHeight);
    EXPECT_LE(largestDifference(stack.pixels, want), 1e-3f);
    EXPECT_EQ(stack.corrected, 1.0);
    // The history names the frame each correction belongs to; the second input is looked for here.
    EXPECT_NE(stack.history.find(file("raw/copy.fits") + ": geometry tilt"), std::string::npos) << stack.history;
    EXPECT_LE(largestDifference(plain.pixels, calibrated.pixels), 1e-3f);
    EXPECT_FALSE(plain.corrected.has_value());
}

TEST_F(ReduceGeometry, UnreadableSpecGeomRefusesTheRun) {
    fs::create_directories(dir.path() / "bad");
    fs::copy_file(file("raw/sci.fits"), file("bad/sci2.fits"));
    convtest::writeText(file(std::string("bad/") + kSpecGeomName), "SpecGeom 1\r\nturn,1,2\r\n");
    // The good frame comes first, yet not even the output folder may appear: one bad SpecGeom.txt
    // stops the run before anything is written.
    const auto bad = run("quorvix-reduce", {"calibrate", "--out", file("out"), file("raw/sci.fits"), file("bad/sci2.fits")});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.errorText.find(kSpecGeomName), std::string::npos) << bad.errorText;
    EXPECT_FALSE(fs::exists(file("out")));
    // --no-geometry does not read it.
    EXPECT_EQ(run("quorvix-reduce", {"calibrate", "--no-geometry", "--out", file("out"), file("bad/sci2.fits")}).exitCode, 0);
}

}  // namespace
}  // namespace quorvix::geometry
