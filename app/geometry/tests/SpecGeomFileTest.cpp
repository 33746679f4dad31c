#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "SpecGeomFile.h"
#include "SyntheticFrames.h"

namespace quorvix::geometry {
namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SpecGeomFile : public ::testing::Test {
protected:
    void SetUp() override {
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

    ASSERT_FALSE(writeSpecGeom(folder.string(), Transform{std::nullopt, t.slant}, "").has_value());
    EXPECT_EQ(fileText(folder / kSpecGeomBackupName), text);
    const SpecGeomRead second = readSpecGeom((folder / kSpecGeomName).string());
    ASSERT_TRUE(second.transform.has_value());
    EXPECT_FALSE(second.transform->tilt.has_value());
}

TEST_F(SpecGeomFile, MissingFileIsNoTransformAndNoError) {
    const SpecGeomRead read = readSpecGeom((folder / kSpecGeomName).string());
    EXPECT_FALSE(read.transform.has_value());
    EXPECT_FALSE(read.error.has_value());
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
