// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "InstrumentFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "../../settings/tests/SettingsTestSupport.h"

namespace quorvix {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

// Checks the copying of instrument files from a night folder to an image folder, which goes in two
// steps. Planning looks at both folders and returns either a problem text or a list of files, with
// flags for a target that exists or already matches. Copying then takes one entry of that list and
// returns an error text or nothing. Each test builds its own pair of folders; dir has to be
// declared first, because the initializers of night and image create folders inside it.
struct Folders {
    TempDir dir;
    std::string night = make("night");
    std::string image = make("image");
    std::string make(const char* name) {
        fs::create_directories(dir.file(name));
        return dir.file(name);
    }
};

TEST(InstrumentFilesTest, PlanCopiesTheCalibrationAndTheGeometryWhenPresent) {
    Folders f;
    writeBytes(f.night + "/SpecCal.txt", "400, 0.1\n");
    InstrumentCopyPlan plan = planInstrumentCopy(f.night, f.image);
    ASSERT_EQ(plan.problem, "");
    // Asserted and not merely expected, since the next lines index into the list. Without a
    // SpecGeom.txt in the night folder the plan holds the calibration alone.
    ASSERT_EQ(plan.files.size(), 1u);
    EXPECT_EQ(plan.files[0].name, "SpecCal.txt");
    EXPECT_EQ(plan.files[0].target, f.image + "/SpecCal.txt");
    EXPECT_FALSE(plan.files[0].targetExists);

    writeBytes(f.night + "/SpecGeom.txt", "geometry\n");
    writeBytes(f.image + "/SpecCal.txt", "400, 0.1\n");
    writeBytes(f.image + "/SpecGeom.txt", "old geometry\n");
    plan = planInstrumentCopy(f.night, f.image);
    ASSERT_EQ(plan.files.size(), 2u);
    // The same calibration is already there; the geometry would be replaced.
    EXPECT_TRUE(plan.files[0].targetExists);
    EXPECT_TRUE(plan.files[0].identical);
    EXPECT_TRUE(plan.files[1].targetExists);
    EXPECT_FALSE(plan.files[1].identical);

    EXPECT_EQ(copyInstrumentFile(plan.files[1]), std::nullopt);
    EXPECT_EQ(readBytes(f.image + "/SpecGeom.txt"), "geometry\n");
}

TEST(InstrumentFilesTest, RefusedFoldersGiveAProblemAndNoFiles) {
    Folders f;
    writeBytes(f.night + "/SpecGeom.txt", "geometry\n");
    InstrumentCopyPlan plan = planInstrumentCopy(f.night, f.image);
    EXPECT_EQ(plan.problem, "Error - no SpecCal.txt in " + f.night);
    EXPECT_TRUE(plan.files.empty());

    // A folder named SpecCal.txt is no calibration.
    fs::create_directories(f.night + "/SpecCal.txt");
    EXPECT_NE(planInstrumentCopy(f.night, f.image).problem, "");

    writeBytes(f.image + "/SpecCal.txt", "400, 0.1\n");
    // The added "/." makes the two texts differ while both name one folder, so comparing the
    // strings would miss the match. The problem text quotes the path as it was passed.
    plan = planInstrumentCopy(f.image + "/.", f.image);
    EXPECT_EQ(plan.problem, "The instrument files are already beside the image: " + f.image + "/.");
    EXPECT_TRUE(plan.files.empty());
}

TEST(InstrumentFilesTest, FailedCopyLeavesTheTargetAndSaysWhy) {
    Folders f;
    // One byte above the limit. The plan still lists the file; it is the copy that refuses it and
    // leaves the target as it was.
    writeBytes(f.night + "/SpecCal.txt", std::string(kMaxInstrumentFileBytes + 1, '1'));
    writeBytes(f.image + "/SpecCal.txt", "400, 0.1\n");
    InstrumentCopyPlan plan = planInstrumentCopy(f.night, f.image);
    ASSERT_EQ(plan.files.size(), 1u);
    EXPECT_EQ(copyInstrumentFile(plan.files[0]), "Error - cannot read " + f.night + "/SpecCal.txt");
    EXPECT_EQ(readBytes(f.image + "/SpecCal.txt"), "400, 0.1\n");

    if (::geteuid() != 0) {  // root writes anywhere
        // The earlier plan entry is used again with a source that is now small enough to read, so
        // the failure comes from the target side. Only the folder loses its write permission, not
        // the file in it.
        writeBytes(f.night + "/SpecCal.txt", "500, 0.2\n");
        ::chmod(f.image.c_str(), 0500);
        EXPECT_EQ(copyInstrumentFile(plan.files[0]), "Error - cannot write " + f.image + "/SpecCal.txt");
        ::chmod(f.image.c_str(), 0700);
        EXPECT_EQ(readBytes(f.image + "/SpecCal.txt"), "400, 0.1\n");
    }
}

}  // namespace
}  // namespace quorvix
