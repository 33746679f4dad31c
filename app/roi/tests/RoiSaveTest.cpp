// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Saving the ROI image through the built converters.
#include <gtest/gtest.h>

#include "CoreTestFixture.h"
#include "RoiMessages.h"
#include "OpenImage.h"
#include "RoiChange.h"
#include "RoiSave.h"
#include "TestImages.h"

namespace quorvix::testing {
namespace {

// Saves a combined RoI as PGM, BMP and FITS and reads the files back, either byte by byte or by
// opening them again. SetUp prepares the session with two added regions, and each test then calls
// saveRoiImage with a path whose extension selects the format. Besides the file, a save affects
// the session's image names, so these are checked after success and after refusal. The tests are
// skipped when one of the converter programs has not been built.
class RoiSaveTest : public CoreTest {
protected:
    void SetUp() override {
        // Must come first: the directories and the session used below belong to the base fixture.
        CoreTest::SetUp();
        for (const char* c : {"bmp2zvq", "zvq2bmp", "zvq2fit", "zvq2pgm"})
            if (!fs::exists(convtest::binaryPath(c))) GTEST_SKIP() << c << " not built";
        out = dir.path() / "saved";
        fs::create_directory(out);
        // Known starting names, so that a test can tell whether a save replaced them.
        session->names = ImageNames{images.string() + "/", "orig.bmp", ".bmp", "orig"};
        // 12 x 8, type 8; RoI 1 columns 3 ... 7, rows 2 ... 4 plus RoI 2 rows 6 ... 8.
        loadIntImage(*session, 12, 8, [](int x, int y) { return x * 9 + y; }, 8);
        session->roi.roi1 = RoiRect{true, 3, 2, 7, 4};
        session->roi.roi2 = RoiRect{true, 3, 6, 7, 8};
        session->roi.subtract = false;
        applyRoiChange(*session);
    }

    // RoI 2 lies 4 rows above RoI 1 (6 - 2). The largest sum is 67 + 71 = 138 at column 7, row 4,
    // so all results fit in one byte.
    static std::int32_t combined(int x, int y) { return (x * 9 + y) + (x * 9 + y + 4); }

    fs::path out;
};

TEST_F(RoiSaveTest, PgmHoldsOnlyTheCombinedRoi) {
    // The upper-case extension is accepted and recorded in the session as ".pgm".
    const std::string path = (out / "part.PGM").string();
    ASSERT_TRUE(saveRoiImage(*session, path));
    EXPECT_TRUE(messages().empty());
    // The intermediate file handed to the converter must be gone after the save.
    EXPECT_FALSE(tempZvqExists());
    const auto bytes = convtest::readBytes(path);
    const std::string header = "P5\n5 3\n255\n";
    // The region has 5 x 3 = 15 pixels of one byte each, with nothing after them.
    ASSERT_EQ(bytes.size(), header.size() + 15);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<long>(header.size())), header);
    std::size_t i = header.size();
    // PGM stores the top row first, while row 1 of the image is at the bottom, so the rows are
    // read downwards.
    for (int y = 4; y >= 2; --y)  // top row first
        for (int x = 3; x <= 7; ++x) EXPECT_EQ(bytes[i++], combined(x, y)) << x << "," << y;
    EXPECT_EQ(session->names.folder, out.string() + "/");
    EXPECT_EQ(session->names.baseName, "part");
    EXPECT_EQ(session->names.extension, ".pgm");
}

TEST_F(RoiSaveTest, BmpOpensBackAsTheRoiAndFitsIsWritten) {
    const std::string bmp = (out / "part.bmp").string();
    ASSERT_TRUE(saveRoiImage(*session, bmp));
    const std::string fits = (out / "part.fits").string();
    ASSERT_TRUE(saveRoiImage(*session, fits));
    EXPECT_TRUE(messages().empty());
    const auto fitsBytes = convtest::readBytes(fits);
    // FITS files are made of 2880-byte blocks, and the first keyword of the header is SIMPLE.
    ASSERT_GE(fitsBytes.size(), 2880u);
    EXPECT_EQ(std::string(fitsBytes.begin(), fitsBytes.begin() + 6), "SIMPLE");

    // Opening replaces the session's image, so both saves have to be done before it.
    ASSERT_TRUE(openImage(*session, bmp));
    ASSERT_EQ(session->image.width, 5);
    ASSERT_EQ(session->image.height, 3);
    for (int y = 2; y <= 4; ++y)
        for (int x = 3; x <= 7; ++x)
            EXPECT_EQ(session->image.intPixels[static_cast<std::size_t>((y - 2) * 5 + (x - 3))], combined(x, y));
}

TEST_F(RoiSaveTest, OtherExtensionsAreRefusedBeforeAnythingChanges) {
    // The last extension decides: "part.bmp.txt" is refused although it contains ".bmp", and so is
    // a name with no extension.
    for (const char* name : {"part.jpg", "part.bmp.txt", "part"}) {
        SCOPED_TRACE(name);
        sink.messages.clear();
        const std::string path = (out / name).string();
        EXPECT_FALSE(saveRoiImage(*session, path));
        EXPECT_EQ(messages(), std::vector<std::string>{std::string(roimsg::kRoiSaveBadExtension)});
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(session->names.fileName, "orig.bmp");
    }
}

}  // namespace
}  // namespace quorvix::testing
