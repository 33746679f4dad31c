// SPDX-License-Identifier: LicenseRef-QuorvixLite
// quorvix-geometry run as a program on synthetic star and lamp images of one instrument.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>

#include "ConverterTestSupport.h"
#include "SpecGeomFile.h"
#include "SyntheticFrames.h"

namespace quorvix::geometry {
namespace {

namespace fs = std::filesystem;

// Runs the program as a separate process in a temporary folder that SetUp fills with four frames
// of known geometry and one file that is no image. A run is judged by its exit code, its error
// text and the SpecGeom.txt it leaves, which is read back and compared with the models the frames
// were made from. All inputs share one folder, so a later run finds the transform an earlier one
// wrote.
constexpr std::int32_t kWidth = 400, kHeight = 120;
// 200.5 is the middle of columns 1 to 400, so the trace crosses row 60 there. At column 1 it lies
// at 60 - 5.22 + 1.19 = 55.97, at column 400 at 66.42.
const TiltModel kTrace{200.5, 60, std::tan(1.5 * 3.14159265358979323846 / 180), 3e-5};
const SlantModel kLines{60.5, std::tan(-2.0 * 3.14159265358979323846 / 180), 2e-4};

class GeometryCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // One seeded generator runs through all the frames in turn, so adding or reordering a
        // frame changes the noise of those after it.
        std::mt19937 noise(9);
        writeBmp("star.bmp", testing::starFrame(kWidth, kHeight, kTrace, 2.0, 150, 10, &noise));
        writeBmp("lamp.bmp", testing::lampFrame(kWidth, kHeight, {50.3, 140.8, 230.25, 330.6}, kLines, 1.3, 150, 10, &noise));
        writeBmp("oneline.bmp", testing::lampFrame(kWidth, kHeight, {200.4}, kLines, 1.3, 150, 10, &noise));
        writeBmp("flat.bmp", testing::lampFrame(kWidth, kHeight, {}, kLines, 1.3, 0, 40, &noise));
        convtest::writeText(dir.file("notanimage.bmp"), "not an image");
    }

    void writeBmp(const std::string& name, const testing::Frame& f) const {
        // makeBmp's callback counts pixels from 0, Frame::at from 1. The clamp must come before
        // the cast, since converting a negative or too large float to uint8_t is undefined; the
        // cast then drops the fraction, 12.9 becoming 12.
        convtest::writeBytes(dir.file(name), convtest::makeBmp(f.width, f.height, 24, [&](int x, int y) {
            const auto v = static_cast<std::uint8_t>(std::clamp(f.at(x + 1, y + 1), 0.0f, 255.0f));
            return convtest::Bgr{v, v, v};
        }));
    }

    convtest::RunResult run(std::vector<std::string> args) const {
        return convtest::runProgram("quorvix-geometry", args, {{"TMP", dir.path().string()}, {"TMPDIR", ""}});
    }

    std::string specGeom() const { return dir.file(kSpecGeomName); }

    convtest::TempDir dir;
};

TEST_F(GeometryCommand, RefusesBadUsage) {
    const std::string star = dir.file("star.bmp");
    // Exit code 2 stands for a command line that makes no sense by itself, such as a region whose
    // first column 5 lies after its last column 4.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {},
             {star},
             {star, "--trace", "--lines"},
             {star, "--lines", "--curved"},
             {star, star, "--trace"},
             {star, "--trace", "--roi", "1,2,3"},
             {star, "--trace", "--roi", "5,1,4,10"},
             {star, "--trace", "--bogus"}}) {
        EXPECT_EQ(run(args).exitCode, 2);
    }
    EXPECT_FALSE(fs::exists(specGeom()));
}

// One measurement of each straightens the pair: the tilt from the star, the slant and
// smile from the lamp (with that tilt taken out), both in one SpecGeom.txt.
TEST_F(GeometryCommand, WritesTheTiltThenTheSlantOfOneInstrument) {
    const auto trace = run({dir.file("star.bmp"), "--trace", "--curved"});
    ASSERT_EQ(trace.exitCode, 0) << trace.errorText;
    // Must follow the trace run: the lamp's slant is measured with the tilt already in
    // SpecGeom.txt taken out, and that tilt has to survive the rewrite.
    const auto lines = run({dir.file("lamp.bmp"), "--lines"});
    ASSERT_EQ(lines.exitCode, 0) << lines.errorText;
    const SpecGeomRead read = readSpecGeom(specGeom());
    ASSERT_TRUE(read.transform && read.transform->tilt && read.transform->slant) << read.error.value_or("");
    EXPECT_NEAR(std::atan(read.transform->tilt->slope), std::atan(kTrace.slope), 0.02 * 3.14159265358979323846 / 180);
    // 3e-6 in the curvature is about 0.12 rows at the ends of the trace (3e-6 * 199.5^2).
    EXPECT_NEAR(read.transform->tilt->curve, kTrace.curve, 3e-6);
    // The backup exists only because the second run replaced the first run's file.
    EXPECT_TRUE(fs::exists(dir.file(kSpecGeomBackupName)));
    EXPECT_NE(convtest::readText(specGeom()).find("\r\n"), std::string::npos);
}

// Refusals (no trace, one line, an image that does not open, a region outside) exit 1
// and leave the folder without SpecGeom.txt.
TEST_F(GeometryCommand, RefusalsWriteNothing) {
    // These command lines are well formed, hence exit code 1 and not 2: column 401 is wrong only
    // for an image 400 columns wide.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {dir.file("flat.bmp"), "--trace"},
             {dir.file("oneline.bmp"), "--lines"},
             {dir.file("notanimage.bmp"), "--trace"},
             {dir.file("missing.bmp"), "--lines"},
             {dir.file("star.bmp"), "--trace", "--roi", "1,1,401,10"}}) {
        const auto result = run(args);
        EXPECT_EQ(result.exitCode, 1) << args[0];
        EXPECT_FALSE(result.errorText.empty()) << args[0];
        EXPECT_FALSE(fs::exists(specGeom())) << args[0];
    }
}

}  // namespace
}  // namespace quorvix::geometry
