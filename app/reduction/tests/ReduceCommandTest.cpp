// SPDX-License-Identifier: LicenseRef-QuorvixLite
// quorvix-reduce run as a program on synthetic raw frames written as 16-bit FITS: the
// chain bias, dark, flat, calibrate and stack against the true signal, and the
// refusals, which write nothing.
#include <gtest/gtest.h>
#include <fitsio.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "ConverterTestSupport.h"
#include "Frame.h"

namespace quorvix::reduction {
namespace {

namespace fs = std::filesystem;

// The frames are wider than high, so swapped axes cannot pass unnoticed.
constexpr int kW = 96, kH = 48;
// The first and last row the flat lamp reaches, both included: 36 of the 48 rows. The rows outside
// hold only bias, dark and noise in the flats, which is why the master flat has unilluminated
// pixels.
constexpr int kLitFirst = 6, kLitLast = 41;

struct FitsRead {
    Frame frame;
    std::optional<double> exposure;
    std::string history;  // the HISTORY cards' texts, joined
};

// USHORT_IMG stores 0 to 65535. A value outside it sets CFITSIO's overflow status and fails the
// check at the end, so the synthetic signals have to stay within this range.
void writeFits(const std::string& path, const Frame& frame) {
    fitsfile* f = nullptr;
    int status = 0;
    fs::remove(path);
    fits_create_diskfile(&f, path.c_str(), &status);
    long axes[2] = {frame.width, frame.height};
    fits_create_img(f, USHORT_IMG, 2, axes, &status);
    if (frame.exposure) {
        double e = *frame.exposure;
        fits_write_key(f, TDOUBLE, "EXPTIME", &e, nullptr, &status);
    }
    // Rounded here, so the stored counts do not depend on how CFITSIO turns floats into integers.
    std::vector<float> rounded(frame.pixels);
    for (float& v : rounded) v = std::round(v);
    fits_write_img(f, TFLOAT, 1, static_cast<LONGLONG>(rounded.size()), rounded.data(), &status);
    fits_close_file(f, &status);
    ASSERT_EQ(status, 0) << path;
}

// Reads a result of the program back. It returns a value, so it can use only EXPECT, not ASSERT; a
// file that does not open gives a default FitsRead, and the checks of the caller fail on that.
FitsRead readFits(const std::string& path) {
    FitsRead r;
    fitsfile* f = nullptr;
    int status = 0;
    if (fits_open_diskfile(&f, path.c_str(), READONLY, &status) != 0) return r;
    long axes[2] = {0, 0};
    int bitpix = 0;
    fits_get_img_type(f, &bitpix, &status);
    EXPECT_EQ(bitpix, FLOAT_IMG);
    fits_get_img_size(f, 2, axes, &status);
    r.frame = Frame(static_cast<int>(axes[0]), static_cast<int>(axes[1]));
    fits_read_img(f, TFLOAT, 1, static_cast<LONGLONG>(r.frame.pixelCount()), nullptr, r.frame.pixels.data(), nullptr, &status);
    double e = 0;
    // A status of its own: a missing EXPTIME is allowed, but its error in the shared status would
    // turn all later calls into no-ops.
    int keyStatus = 0;
    if (fits_read_key(f, TDOUBLE, "EXPTIME", &e, nullptr, &keyStatus) == 0) r.exposure = e;
    int keys = 0;
    fits_get_hdrspace(f, &keys, nullptr, &status);
    for (int i = 1; i <= keys; ++i) {
        char card[FLEN_CARD] = {};
        fits_read_record(f, i, card, &status);
        // The texts are joined without a separator, so a phrase that runs over a card's end can
        // still be found in one piece.
        if (std::string(card).rfind("HISTORY ", 0) == 0) r.history += std::string(card).substr(8);
    }
    fits_close_file(f, &status);
    EXPECT_EQ(status, 0);
    return r;
}

// From 500 to 510 counts, with a period of 7 along X and 3 along Y. A bias subtracted out of place
// would leave a pattern behind.
double bias(int x, int y) { return 500.0 + (x % 7) + 2.0 * (y % 3); }
// Counts per second. The one hot pixel at (10, 10) gathers 20 x 60 = 1200 in a dark of 60 s, where
// the others gather 30.
double darkRate(int x, int y) { return x == 10 && y == 10 ? 20.0 : 0.5; }
// A smooth lamp, 20000 at x = 60 and about 18200 at x = 0. The science frames carry the response
// but not this shape, so the master flat must not pass it on to them.
double lamp(int x) { return 20000.0 * (0.4 + 0.6 * std::exp(-std::pow((x - 60.0) / 150.0, 2))); }
// Not normalised: the value is 1 at t = 0, so the factors in light() are heights of peaks.
double gaussian(double t, double s) { return std::exp(-0.5 * t * t / (s * s)); }
// The science light: a trace across the rows at 24 + dy with lines along X.
double light(double x, double y, double dy) {
    // A continuum of 800 with lines at x = 30 and x = 70. In the middle of the trace at x = 30 the
    // light is 200 + 800 + 3000 = 4000.
    const double along = 800.0 + 3000.0 * gaussian(x - 30, 2.0) + 2000.0 * gaussian(x - 70, 2.5);
    return 200.0 + along * gaussian(y - 24.0 - dy, 3.0);
}

class ReduceCommand : public ::testing::Test {
protected:
    // Runs before each test, in a fresh folder. The seed is fixed and one generator serves the
    // response and then all frames in turn, so a frame added or moved changes the noise of those
    // after it.
    void SetUp() override {
        std::mt19937 random(5);
        std::normal_distribution<double> unit(0.0, 1.0);
        response = Frame(kW, kH);
        // Sensitivity per pixel, with a scatter of 2 %. Flats and science frames are multiplied by
        // the same response, which is what lets the flat take it out again.
        for (float& v : response.pixels) v = static_cast<float>(1.0 + 0.02 * unit(random));
        // Builds a raw frame as bias + dark rate x exposure + signal + noise of 2 counts. Without
        // an exposure the dark adds nothing.
        const auto frame = [&](std::optional<double> exposure, auto signal) {
            Frame f(kW, kH);
            f.exposure = exposure;
            const double e = exposure.value_or(0.0);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    f.at(x, y) = static_cast<float>(bias(x, y) + darkRate(x, y) * e + signal(x, y) + 2.0 * unit(random));
            return f;
        };
        for (int k = 1; k <= 3; ++k) {
            writeFits(file("bias" + std::to_string(k) + ".fits"), frame(0.0, [](int, int) { return 0.0; }));
            writeFits(file("dark" + std::to_string(k) + ".fits"), frame(60.0, [](int, int) { return 0.0; }));
            writeFits(file("flat" + std::to_string(k) + ".fits"), frame(2.0, [&](int x, int y) {
                          return y >= kLitFirst && y <= kLitLast ? lamp(x) * response.at(x, y) : 0.0;
                      }));
        }
        // The 120 s are twice the exposure of the darks, so calibration succeeds only if the
        // master dark is scaled.
        for (int k = 0; k < 3; ++k)
            writeFits(file("sci" + std::to_string(k + 1) + ".fits"),
                      frame(120.0, [&](int x, int y) { return light(x, y, kShifts[k]) * response.at(x, y); }));
    }

    std::string file(const std::string& name) const { return dir.file(name); }

    // The order matters: the dark needs the finished bias, and the flat needs both. A failed
    // ASSERT ends only this method, and the test then goes on without the masters.
    void makeMasters() const {
        ASSERT_EQ(run({"master", "bias", "-o", file("mbias.fits"), file("bias1.fits"), file("bias2.fits"), file("bias3.fits")}).exitCode, 0);
        ASSERT_EQ(run({"master", "dark", "--bias", file("mbias.fits"), "-o", file("mdark.fits"), file("dark1.fits"),
                       file("dark2.fits"), file("dark3.fits")}).exitCode, 0);
        ASSERT_EQ(run({"master", "flat", "--method", "mean", "--bias", file("mbias.fits"), "--dark", file("mdark.fits"),
                       "-o", file("mflat.fits"), file("flat1.fits"), file("flat2.fits"), file("flat3.fits")}).exitCode, 0);
    }
    // TMP points into the test's own folder, where RefusalsWriteNothing looks for files left
    // behind.
    convtest::RunResult run(std::vector<std::string> args) const {
        return convtest::runProgram("quorvix-reduce", args, {{"TMP", dir.path().string()}, {"TMPDIR", ""}});
    }

    // Shifts along Y in pixels. The first is 0, so the stack can be compared with the unshifted
    // light; the others are fractions, so whole-pixel alignment would miss the tolerance of 0.05.
    static constexpr double kShifts[3] = {0.0, 1.3, -2.6};
    convtest::TempDir dir;
    Frame response;
};

// The mean and the RMS of the difference from the truth over the lit rows.
struct Residual {
    double mean = 0, rms = 0;
};
// Takes rows 10 to 37 and columns 2 to 93. The margin of 4 rows is wider than the largest shift of
// 2.6, which keeps the edges of the lit band out of the stack's figures.
Residual residual(const Frame& f, double dy) {
    double sum = 0, sum2 = 0, n = 0;
    for (int y = kLitFirst + 4; y <= kLitLast - 4; ++y)
        for (int x = 2; x < kW - 2; ++x) {
            const double d = f.at(x, y) - light(x, y, dy);
            sum += d;
            sum2 += d * d;
            ++n;
        }
    // The RMS is taken about zero, not about the mean, so a constant offset raises it too.
    return {sum / n, std::sqrt(sum2 / n)};
}

// The shift the HISTORY gives a frame along Y.
double shiftOf(const std::string& history, const std::string& frame) {
    // The key ends in " dx ", so a frame's name cannot match the beginning of a longer one. In
    // "shift a.fits dx 0 dy 1.3" the search for " dy " starts behind the key, and stod reads 1.3.
    const std::string key = "shift " + frame + " dx ";
    const auto at = history.find(key);
    // NAN fails every EXPECT_NEAR, so a frame without a shift in the HISTORY is reported as a
    // failure.
    if (at == std::string::npos) return NAN;
    const auto dy = history.find(" dy ", at + key.size());
    return std::stod(history.substr(dy + 4));
}

TEST_F(ReduceCommand, RawFramesToCalibratedAndStacked) {
    makeMasters();
    const FitsRead dark = readFits(file("mdark.fits"));
    EXPECT_EQ(dark.exposure, 60.0);
    // The bias is gone from the master dark, and the counts are still those of 60 s, not a rate:
    // 1200 at the hot pixel.
    EXPECT_NEAR(dark.frame.at(10, 10), 20.0 * 60, 5.0);
    const FitsRead flat = readFits(file("mflat.fits"));
    EXPECT_NE(flat.history.find("unilluminated pixels set to 1"), std::string::npos);

    const auto calibrated = run({"calibrate", "--bias", file("mbias.fits"), "--dark", file("mdark.fits"), "--flat",
                                 file("mflat.fits"), "--jobs", "2", "--out", file("out"), file("sci1.fits"), file("sci2.fits")});
    ASSERT_EQ(calibrated.exitCode, 0) << calibrated.errorText;
    const FitsRead sci2 = readFits(file("out/sci2-reduced.fits"));
    EXPECT_EQ(sci2.exposure, 120.0);
    EXPECT_NE(sci2.history.find("dark scaled by 2 = exposure 120 s / dark exposure 60 s"), std::string::npos);
    // The raw noise is 2 per pixel; the masters add theirs (the dark's twice).
    const Residual calibratedResidual = residual(sci2.frame, kShifts[1]);
    RecordProperty("calibrated_residual_rms", std::to_string(calibratedResidual.rms));
    EXPECT_LT(std::abs(calibratedResidual.mean), 0.5);
    EXPECT_LT(calibratedResidual.rms, 5.0);

    const auto stacked = run({"stack", "--method", "mean", "--bias", file("mbias.fits"), "--dark", file("mdark.fits"),
                              "--flat", file("mflat.fits"), "-o", file("stack.fits"), file("sci1.fits"), file("sci2.fits"),
                              file("sci3.fits")});
    ASSERT_EQ(stacked.exitCode, 0) << stacked.errorText;
    const FitsRead stack = readFits(file("stack.fits"));
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(shiftOf(stack.history, file("sci" + std::to_string(k + 1) + ".fits")), kShifts[k], 0.05) << stack.history;
    EXPECT_NE(stack.history.find("input " + file("sci3.fits")), std::string::npos);
    // The stack is a mean, so its exposure stays that of one frame, not the sum of 360 s.
    EXPECT_EQ(stack.exposure, 120.0);
    // Noise of the mean of three, and the smoothing of the interpolation on the trace.
    const Residual stackResidual = residual(stack.frame, 0.0);
    RecordProperty("stack_residual_rms", std::to_string(stackResidual.rms));
    EXPECT_LT(std::abs(stackResidual.mean), 1.0);
    EXPECT_LT(stackResidual.rms, 15.0);
}

// Two ways to the same numbers: calibrate writes a FITS file that the batch then measures, or the
// batch applies the masters itself to the raw frame.
TEST_F(ReduceCommand, BatchWithMastersEqualsCalibrateThenBatch) {
    makeMasters();
    const std::vector<std::string> masters = {"--bias", file("mbias.fits"), "--dark", file("mdark.fits"), "--flat", file("mflat.fits")};
    std::vector<std::string> calibrate = {"calibrate", "--out", file("cal")};
    calibrate.insert(calibrate.end(), masters.begin(), masters.end());
    calibrate.push_back(file("sci2.fits"));
    ASSERT_EQ(run(calibrate).exitCode, 0);
    // XDG_CONFIG_HOME leads to the test's folder, so settings looked up through it are not those
    // of the account running the test.
    const std::vector<std::pair<std::string, std::string>> env = {{"TMP", dir.path().string()}, {"TMPDIR", ""},
                                                                  {"XDG_CONFIG_HOME", dir.path().string()}};
    const auto after = convtest::runProgram("quorvix-batch", {"--out", file("b2"), file("cal/sci2-reduced.fits")}, env);
    ASSERT_EQ(after.exitCode, 0) << after.errorText;
    std::vector<std::string> batch = {"--out", file("b1")};
    batch.insert(batch.end(), masters.begin(), masters.end());
    batch.push_back(file("sci2.fits"));
    const auto with = convtest::runProgram("quorvix-batch", batch, env);
    ASSERT_EQ(with.exitCode, 0) << with.errorText;
    // The outputs are named after their input, hence sci2 on one side and sci2-reduced on the
    // other. The texts must agree digit for digit, so the way through the calibrated file may not
    // change a printed value.
    for (const char* kind : {"XAxisProjection", "YAxisProjection", "Histogram"}) {
        const std::string values = convtest::readText(file("b1/sci2-") + kind + ".csv");
        // Two empty texts would be equal as well, so the comparison alone would prove nothing.
        EXPECT_FALSE(values.empty());
        EXPECT_EQ(values, convtest::readText(file("b2/sci2-reduced-") + kind + ".csv")) << kind;
    }
    const std::string summary = convtest::readText(file("b1/quorvix-summary.csv"));
    // The line end in the search makes Masters the last column. The run without masters must not
    // have the column at all.
    EXPECT_NE(summary.find(",Masters\r\n"), std::string::npos) << summary;
    EXPECT_NE(summary.find(",bias+dark+flat\r\n"), std::string::npos) << summary;
    EXPECT_EQ(convtest::readText(file("b2/quorvix-summary.csv")).find("Masters"), std::string::npos);
}

TEST_F(ReduceCommand, RefusalsWriteNothing) {
    // One row short: 96 x 47.
    Frame small(kW, kH - 1);
    writeFits(file("small.fits"), small);
    convtest::writeText(file("broken.fits"), "SIMPLE  = not really");
    const std::string out = file("result.fits");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // Exit code 1 goes with the frames: a wrong size, too few of them, one that cannot be read, an
    // output that is also an input. Code 2 goes with the command line: an unknown step or option,
    // a bad value, a missing --out. The failure text below prints args[1], so a case needs at
    // least two arguments.
    const std::vector<Case> cases = {
        {{"master", "bias", "-o", out, file("bias1.fits"), file("small.fits")}, 1,
         "frame " + file("small.fits") + " is 96 x 47, the frames are 96 x 48"},
        {{"master", "bias", "-o", out, file("bias1.fits")}, 1, "a master bias needs at least two frames, 1 given"},
        {{"stack", "-o", out, file("sci1.fits")}, 1, "a stack needs at least two frames"},
        {{"stack", "-o", out, file("sci1.fits"), file("broken.fits")}, 1, file("broken.fits")},
        {{"stack", "-o", out, file("sci1.fits"), file("missing.fits")}, 1, file("missing.fits")},
        {{"calibrate", "--flat", file("small.fits"), "--out", file("cal"), file("sci1.fits")}, 1, "master flat"},
        {{"calibrate", "--out", file("cal"), file("sci1.fits"), file("broken.fits"), file("sci2.fits")}, 1, file("broken.fits")},
        {{"master", "bias", "-o", file("bias2.fits"), file("bias1.fits"), file("bias2.fits")}, 1,
         "an output never replaces an input"},
        {{"master", "bias", "--dark", file("dark1.fits"), "-o", out, file("bias1.fits"), file("bias2.fits")}, 2,
         "unknown option '--dark'"},
        {{"master", "flat", "--flat-smooth", "30", "-o", out, file("flat1.fits"), file("flat2.fits")}, 2, "odd"},
        {{"stack", "--align", "x", "-o", out, file("sci1.fits"), file("sci2.fits")}, 2, "--align takes y, xy or none"},
        {{"calibrate", file("sci1.fits")}, 2, "calibrate needs --out DIR"},
        {{"combine", file("sci1.fits")}, 2, "unknown step"},
    };
    // One case names bias2.fits as both input and output. That file exists anyway, so only its
    // bytes can show that it was left alone.
    const auto before = convtest::readBytes(file("bias2.fits"));
    for (const Case& c : cases) {
        const auto result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args[0] << " " << c.args[1] << ": " << result.errorText;
        EXPECT_NE(result.errorText.find(c.message), std::string::npos) << result.errorText;
        // The cases share this output and the folder cal, so a file left by one of them fails the
        // following ones too.
        EXPECT_FALSE(fs::exists(out)) << result.errorText;
        // Even the folder must be absent. In the case with broken.fits in the middle, the good
        // sci1.fits before it must not have been written either.
        EXPECT_FALSE(fs::exists(file("cal")));
    }
    EXPECT_EQ(convtest::readBytes(file("bias2.fits")), before);
    // Nothing of the runs is left in the temporary folder.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().rfind("quorvix-reduce", 0), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace quorvix::reduction
