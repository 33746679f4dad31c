// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Saving the image through zvq2bmp, and converting saved pictures to PGM and FITS.
#include <gtest/gtest.h>

#include "ConvertedSave.h"
#include "CoreTestFixture.h"
#include "ErrorMessageTable.h"
#include "CoreMessages.h"
#include "OpenImage.h"
#include "SaveImage.h"
#include "TestImages.h"

namespace quorvix::testing {
namespace {

// Runs the converter programs on small images in a test folder and checks what two kinds of save
// leave behind. An image save goes from the session's pixel store through a temporary ZVQ file to
// the chosen BMP, and the session's names move to that file even when the save is refused. A
// picture save starts from a BMP already lying under its final name, converts it in place by its
// extension and leaves the session's names alone. The tests share the session, the message sink
// and the output folder set up here, so a test must load an image before it saves.
class SaveImageTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The skip returns from SetUp at once and GoogleTest then leaves out the test body, so no
        // test runs with the output folder unset.
        for (const char* c : {"bmp2zvq", "zvq2bmp"})
            if (!fs::exists(convtest::binaryPath(c))) GTEST_SKIP() << c << " not built";
        out = dir.path() / "saved";
        fs::create_directory(out);
    }
    // An image as an open leaves it: the names of images/orig.bmp and a 5 x 3 type-8 image.
    void loadOriginal() {
        session->names = ImageNames{images.string() + "/", "orig.bmp", ".bmp", "orig"};
        // The remainder keeps each value within 0...255, the range the round-trip test needs to
        // get its pixels back unscaled.
        loadIntImage(*session, 5, 3, [](int x, int y) { return (x * 53 + y * 17) % 256; }, 8);
    }
    fs::path out;
};

TEST_F(SaveImageTest, TypeEightImageRoundTripsAndNamesFollowTheSave) {
    loadOriginal();
    // A separate copy, because reopening the saved file later in the test loads the session's
    // pixel store again.
    const std::vector<std::int32_t> original(session->image.intPixels.begin(), session->image.intPixels.end());
    const std::string path = (out / "Copy.BMP").string();
    ASSERT_TRUE(saveImage(*session, path));
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(tempZvqExists());
    EXPECT_FALSE(fs::exists(out / "Copy_error.txt"));
    EXPECT_EQ(session->names.folder, out.string() + "/");
    EXPECT_EQ(session->names.fileName, "Copy.BMP");
    // The extension is kept in lower case, while the file name keeps the case the user chose.
    EXPECT_EQ(session->names.extension, ".bmp");
    EXPECT_EQ(session->names.baseName, "Copy");
    EXPECT_EQ(session->image.intPixels, original);  // the store is not changed

    const auto bmp = convtest::readBytes(path);
    // 54 bytes are the 14-byte file header and the 40-byte info header; the check must stop the
    // test before the bit depth is read at offset 28.
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(convtest::le16(bmp, 28), 32);  // a 32-bit BMP
    // Grey levels of 0...255 data come back unscaled.
    ASSERT_TRUE(openImage(*session, path));
    EXPECT_EQ(session->image.intPixels, original);
}

TEST_F(SaveImageTest, OnlyBmpNamesAreAccepted) {
    loadOriginal();
    for (const char* name : {"image.fits", "image.pgm", "image"}) {
        SCOPED_TRACE(name);
        // The sink gathers messages across the loop, so without this the second name would find
        // two messages where exactly one is expected.
        sink.messages.clear();
        const std::string path = (out / name).string();
        EXPECT_FALSE(saveImage(*session, path));
        EXPECT_EQ(messages(), std::vector<std::string>{std::string(msg::kOutputNotBmp)});
        EXPECT_FALSE(fs::exists(path));
        EXPECT_FALSE(tempZvqExists());
        // The names have already switched to the refused file.
        EXPECT_EQ(session->names.fileName, name);
    }
}

TEST_F(SaveImageTest, FloatImageHeaderKeepsItsExtremes) {
    session->names = ImageNames{images.string() + "/", "f.bmp", ".bmp", "f"};
    // The values checked below fit coordinates that count from 1: pixel (1, 1) is the first one
    // stored and holds the minimum, -0.5, and x = 4 gives 2500 * 4 / 4 = 2500, the maximum.
    loadFloatImage(*session, 4, 2, [](int x, int y) { return x == 1 && y == 1 ? -0.5f : 2500.0f * x / 4; });
    // A converter that keeps the temporary file lets the test read what was written.
    const fs::path bin = dir.path() / "bin";
    fs::create_directory(bin);
    const std::string errorName = (out / "error-name.txt").string();
    convtest::writeText((bin / "qvx-keep").string(), "#!/bin/sh\ncp \"$WNX_ZVQINFN\" \"$WNX_OUTFN\"\nprintf %s \"$WNX_ERROUTFN\" > '" +
                                                         errorName + "'\n");
    // The script is started by its bare name, so it must be executable and its folder must be on
    // PATH; the system folders stay there for cp.
    fs::permissions(bin / "qvx-keep", fs::perms::owner_all);
    ::setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);

    const std::string copy = (out / "copy.zvq").string();
    ASSERT_TRUE(writeZvqAndConvert(*session, storeImageData(session->image), copy, "qvx-keep"));
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(tempZvqExists());
    const auto bytes = convtest::readBytes(copy);
    // A 256-byte header, then 4 bytes for each of the 4 x 2 pixels: 288 bytes in all.
    ASSERT_EQ(bytes.size(), 256u + 4 * 8);
    const std::string text(bytes.begin(), bytes.begin() + 256);
    // The header text ends at the first zero byte; its last two lines are the minimum and the
    // maximum.
    EXPECT_EQ(text.substr(0, text.find('\0')), "ZVQ V000\r\r\n -32\r\r\n 4\r\r\n 2\r\r\n -0.5\r\r\n 2500\r\r\n");
    EXPECT_EQ(text.find_first_not_of('\0', text.find('\0')), std::string::npos);  // zero padding
    EXPECT_EQ(convtest::le32(bytes, 256), 0xBF000000u);  // -0.5f, little-endian
    // This call does not go through saveImage, so the names are still those set above and the
    // error file belongs to f.bmp in the images folder.
    EXPECT_EQ(convtest::readText(errorName), images.string() + "/f_error.txt");
}

TEST_F(SaveImageTest, ConverterFailureWritesErrorFileInTheNewFolder) {
    loadOriginal();
    // A first successful save moves the session's names from the images folder to the output
    // folder, so the failure below has to report there and not beside orig.bmp.
    ASSERT_TRUE(saveImage(*session, (out / "first.bmp").string()));
    // An output name that is a non-empty folder cannot be written by zvq2bmp.
    fs::create_directories(out / "blocked.bmp" / "inside");
    sink.messages.clear();
    EXPECT_FALSE(saveImage(*session, (out / "blocked.bmp").string()));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], zvq::errorMessage(zvq::kBmpOpenOutput));
    ASSERT_TRUE(fs::exists(out / "blocked_error.txt"));
    // rfind with position 0 only tests the start of the text, so the error file may hold more
    // after the message.
    EXPECT_EQ(convtest::readText((out / "blocked_error.txt").string()).rfind(messages()[0], 0), 0u);
    EXPECT_FALSE(fs::exists(images / "orig_error.txt"));
    EXPECT_FALSE(tempZvqExists());
}

TEST_F(SaveImageTest, StaleTemporaryLinkIsNotWrittenThrough) {
    loadOriginal();
    const fs::path victim = dir.path() / "victim.txt";
    convtest::writeText(victim.string(), "keep me");
    // The link sits at the temporary file's own name. A save that opened it and followed the link
    // would overwrite the victim, so the save must succeed without touching the link's target.
    fs::create_symlink(victim, tmp / "Tmp.zvq");
    ASSERT_TRUE(saveImage(*session, (out / "x.bmp").string()));
    EXPECT_EQ(convtest::readText(victim.string()), "keep me");
}

class SavePictureTest : public SaveImageTest {
protected:
    // The BMP a window writes for its picture, under the final name.
    std::string picture(const std::string& name) {
        const std::string path = (out / name).string();
        convtest::writeBytes(path, convtest::makeBmp(4, 3, 24, [](int x, int y) {
                                 // The value fits a byte across the 4 x 3 picture, being at most 4
                                 // * 60 + 3 = 243, and using it for all three colours makes the
                                 // pixel grey.
                                 auto g = static_cast<std::uint8_t>(x * 60 + y);
                                 return convtest::Bgr{g, g, g};
                             }));
        return path;
    }
};

TEST_F(SavePictureTest, ConvertsInPlaceByExtension) {
    loadOriginal();
    const ImageNames before = session->names;
    struct Case {
        const char* name;
        // Null where the picture stays a BMP, so no second converter has to be present.
        const char* converter;
        std::string magic;  // the first bytes of the converted file
    };
    const Case cases[] = {
        {"plot.pgm", "zvq2pgm", "P"},
        {"plot.PGM", "zvq2pgm", "P"},
        {"plot.fits", "zvq2fit", "SIMPLE"},
        {"plot.fit", "zvq2fit", "SIMPLE"},
        {"plot.fts", "zvq2fit", "SIMPLE"},
        {"plot.bmp", nullptr, "BM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.converter && !fs::exists(convtest::binaryPath(c.converter))) {
            // Unlike the skip in SetUp, a missing converter counts as a failure here, but the
            // remaining cases still run.
            ADD_FAILURE() << c.converter << " not built";
            continue;
        }
        sink.messages.clear();
        const std::string path = picture(c.name);
        ASSERT_TRUE(savePictureConverted(*session, path));
        EXPECT_TRUE(messages().empty());
        // Only as many bytes as the expected start are compared, so "P" accepts any PGM variant.
        EXPECT_EQ(convtest::readText(path).substr(0, c.magic.size()), c.magic);
        EXPECT_FALSE(tempZvqExists());
        EXPECT_FALSE(fs::exists(images / "orig_error.txt"));
        // A picture is a by-product of the open image, so saving it must not rename the image as
        // saveImage does.
        EXPECT_EQ(session->names.fileName, before.fileName);
        EXPECT_EQ(session->names.folder, before.folder);
    }
}

TEST_F(SavePictureTest, OtherExtensionKeepsTheBmp) {
    loadOriginal();
    for (const char* name : {"plot.jpg", "plot"}) {
        SCOPED_TRACE(name);
        sink.messages.clear();
        const std::string path = picture(name);
        // The call reports failure, yet the picture already written under the chosen name has to
        // survive as a BMP.
        EXPECT_FALSE(savePictureConverted(*session, path));
        EXPECT_EQ(messages(), std::vector<std::string>{std::string(msg::kOutputBadExtension)});
        EXPECT_EQ(convtest::readText(path).substr(0, 2), "BM");
        EXPECT_FALSE(tempZvqExists());
    }
}

TEST_F(SavePictureTest, BadPictureFailsAtTheFirstConverter) {
    loadOriginal();
    const std::string path = (out / "broken.pgm").string();
    // Two bytes carry the BMP signature but fall short of the 14-byte file header, so reading that
    // header fails before any PGM is made.
    convtest::writeText(path, "BM");
    EXPECT_FALSE(savePictureConverted(*session, path));
    EXPECT_EQ(messages(), std::vector<std::string>{std::string(zvq::errorMessage(zvq::kBmpReadFileHeader))});
    // The error file is the current image's, beside it.
    EXPECT_TRUE(fs::exists(images / "orig_error.txt"));
    EXPECT_FALSE(tempZvqExists());
}

}  // namespace
}  // namespace quorvix::testing
