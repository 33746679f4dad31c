// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <memory>
#include <random>

#include "GeometryOnOpen.h"
#include "SpecGeomFile.h"
#include "SyntheticFrames.h"

namespace quorvix::geometry {
namespace {

namespace fs = std::filesystem;

// Takes transforms through SpecGeom.txt and back, comparing the exact bytes of the file, the
// pixels corrected with what was read, and the state of a Session whose image lies beside it.
// Files are read in binary mode so that CR LF reaches the comparisons unchanged. The parser is
// also tested alone on short texts, where the number of the first bad line matters.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SpecGeomFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart. Tests within one
        // process share the name, so the folder is emptied before each test and removed after it.
        folder = fs::temp_directory_path() / ("specgeom_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

// Written, read back and applied, the file gives the image of the in-memory correction;
// a second write keeps the first file as SpecGeom.txt.bak.
TEST_F(SpecGeomFile, WrittenReadBackAndAppliedEqualsTheInMemoryCorrection) {
    // No value here needs more than nine significant digits, so nothing is rounded in the file:
    // 0.0523359562 becomes 5.23359562E-02.
    Transform t{TiltModel{300.5, 80.25, 0.0523359562, 1.23456789e-5}, SlantModel{80.5, -0.0349207695, 2.34567891e-4}};
    ASSERT_FALSE(writeSpecGeom(folder.string(), t, "measured from star.fit and lamp.fit").has_value());
    const std::string text = fileText(folder / kSpecGeomName);
    EXPECT_EQ(text,
              "SpecGeom 1\r\ntilt,3.00500000E+02,8.02500000E+01,5.23359562E-02,1.23456789E-05\r\n"
              "slant,8.05000000E+01,-3.49207695E-02,2.34567891E-04\r\n# measured from star.fit and lamp.fit\r\n");

    const SpecGeomRead read = readSpecGeom((folder / kSpecGeomName).string());
    ASSERT_TRUE(read.transform.has_value()) << read.error.value_or("");
    std::mt19937 noise(1);
    const testing::Frame star = testing::starFrame(600, 160, *t.tilt, 2.0, 400, 20, &noise);
    std::vector<float> inMemory = star.pixels, fromFile = star.pixels;
    applyTransform(t, inMemory, star.width, star.height);
    applyTransform(*read.transform, fromFile, star.width, star.height);
    for (std::size_t i = 0; i < inMemory.size(); ++i) ASSERT_NEAR(fromFile[i], inMemory[i], 1e-3f) << i;

    // Written without a tilt, so that reading it back shows the old file was replaced and not
    // merged with the new transform.
    ASSERT_FALSE(writeSpecGeom(folder.string(), Transform{std::nullopt, t.slant}, "").has_value());
    EXPECT_EQ(fileText(folder / kSpecGeomBackupName), text);
    const SpecGeomRead second = readSpecGeom((folder / kSpecGeomName).string());
    ASSERT_TRUE(second.transform.has_value());
    EXPECT_FALSE(second.transform->tilt.has_value());
}

// Most images have no SpecGeom.txt, so absence must stay distinct from a file that cannot be
// understood, which sets error.
TEST_F(SpecGeomFile, MissingFileIsNoTransformAndNoError) {
    const SpecGeomRead read = readSpecGeom((folder / kSpecGeomName).string());
    EXPECT_FALSE(read.transform.has_value());
    EXPECT_FALSE(read.error.has_value());
}

// An integer image opened beside SpecGeom.txt is straightened into float32 with the
// extremes of the corrected pixels and the uncorrected pixels kept; without the file it
// stays as opened; an unreadable file is reported and the image stays as opened too.
TEST_F(SpecGeomFile, AppliedToTheImageOpenedBesideIt) {
    RecordingErrorSink sink;
    auto session = std::make_unique<Session>(sink);
    Session& s = *session;
    const Transform t{TiltModel{5, 3, 0.4, 0}, SlantModel{3, -0.3, 0}};
    // Puts the session back to the same 9 x 6 integer image before a stage, since a successful
    // correction turns it into a float image. Every seventh pixel is 900 and the others lie
    // between 10 and 63, so a misplaced pixel shows.
    const auto openInt = [&s, this] {
        s.names.folder = folder.string();
        s.image.width = 9;
        s.image.height = 6;
        s.image.isFloat = false;
        s.image.dataType = 16;
        s.image.intPixels.assign(54, 0);
        for (int i = 0; i < 54; ++i) s.image.intPixels[static_cast<std::size_t>(i)] = i % 7 == 3 ? 900 : 10 + i;
        s.geometryApplied.clear();
    };
    openInt();
    // Starts with a value in it, so that finding it empty proves the call cleared it.
    std::vector<float> uncorrected{1.0f};
    EXPECT_FALSE(applyGeometryBeside(s, &uncorrected).has_value());
    EXPECT_FALSE(s.image.isFloat);
    EXPECT_TRUE(uncorrected.empty());
    EXPECT_TRUE(s.geometryApplied.empty());

    ASSERT_FALSE(writeSpecGeom(folder.string(), t, "").has_value());
    std::vector<float> want(54);
    // Taken from the integer pixels before the correction replaces the image's contents.
    for (std::size_t i = 0; i < 54; ++i) want[i] = static_cast<float>(s.image.intPixels[i]);
    const std::vector<float> asOpened = want;
    applyTransform(t, want, 9, 6);
    ASSERT_TRUE(applyGeometryBeside(s, &uncorrected).has_value());
    EXPECT_TRUE(s.image.isFloat);
    EXPECT_EQ(s.image.dataType, -32);
    // Exact equality holds because 0.4 and -0.3 written with nine digits read back as the same
    // doubles. Only the first 54 values, 9 * 6, belong to the comparison.
    EXPECT_EQ(std::vector<float>(s.image.floatPixels.begin(), s.image.floatPixels.begin() + 54), want);
    EXPECT_EQ(uncorrected, asOpened);
    EXPECT_EQ(s.image.floatMin, *std::min_element(want.begin(), want.end()));
    EXPECT_EQ(s.image.floatMax, *std::max_element(want.begin(), want.end()));
    // The text gives angles, not slopes: atan(0.4) is 21.8014 degrees and atan(-0.3) is -16.6992.
    EXPECT_NE(s.geometryApplied.find("tilt 21.8014"), std::string::npos) << s.geometryApplied;
    EXPECT_NE(s.geometryApplied.find("slant -16.6992"), std::string::npos) << s.geometryApplied;

    openInt();
    {
        std::ofstream bad(folder / kSpecGeomName, std::ios::binary);
        bad << "SpecGeom 1\r\nturn,1,2\r\n";
    }
    EXPECT_FALSE(applyGeometryBeside(s).has_value());
    EXPECT_FALSE(s.image.isFloat);
    // One message over the whole test: neither the missing file nor the successful correction
    // reported anything.
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_NE(sink.messages[0].find("line 2"), std::string::npos);
}

TEST(SpecGeomParse, AcceptsAndRefusesLines) {
    struct Case {
        const char* text;
        std::size_t badLine;  // 0: accepted
    };
    const Case cases[] = {
        {"SpecGeom 1\r\n", 0},
        {"SpecGeom 1\n\ntilt,1,2,3,4\n# note\n", 0},
        {"SpecGeom 1\r\nslant, 1 ,+2,-3E-2\r\n", 0},
        {"", 1},
        {"SpecGeom 2\r\n", 1},
        {"SpecGeom 1\r\ntilt,1,2,3\r\n", 2},
        {"SpecGeom 1\r\ntilt,1,2,3,4,5\r\n", 2},
        {"SpecGeom 1\r\ntilt,1,2,3,4\r\ntilt,1,2,3,4\r\n", 3},
        {"SpecGeom 1\r\nslant,1,nan,3\r\n", 2},
        {"SpecGeom 1\r\nslant,1,1e999,3\r\n", 2},
        {"SpecGeom 1\r\nslant,1,,3\r\n", 2},
        {"SpecGeom 1\r\nsmile,1,2,3\r\n", 2},
        {"SpecGeom 1\r\ntilt\r\n", 2},
    };
    for (const Case& c : cases) {
        const auto parsed = parseSpecGeom(c.text);
        if (c.badLine == 0) {
            EXPECT_TRUE(std::holds_alternative<Transform>(parsed)) << c.text;
        } else {
            ASSERT_TRUE(std::holds_alternative<std::size_t>(parsed)) << c.text;
            EXPECT_EQ(std::get<std::size_t>(parsed), c.badLine) << c.text;
        }
    }
}

}  // namespace
}  // namespace quorvix::geometry
