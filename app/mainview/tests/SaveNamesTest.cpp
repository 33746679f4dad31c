#include "SaveNames.h"

#include <gtest/gtest.h>

#include "PrintLayout.h"

namespace quorvix {
namespace {

TEST(SaveNamesTest, WhichNamesEachSaveCommandWrites) {
    struct Case {
        const char* path;
        bool image;
        bool display;
        bool plot;
    };
    const Case cases[] = {
        {"/d/copy.bmp", true, true, true},    {"/d/copy.BMP", true, true, true},   {"/d/a.fits", true, true, false},
        {"/d/a.fts", true, true, false},      {"/d/a.fit", true, true, false},     {"/d/a.pgm", true, true, false},
        {"/d/a.txt", false, false, false},    {"/d/plot.png", false, false, false}, {"/d/noext", false, true, true},
        {"/d.x/noext", false, true, true},    {"/d/.bmp", false, true, true},      {"/d/a.b.pgm", true, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(imageSaveNameAccepted(c.path), c.image) << c.path;
        EXPECT_EQ(displaySaveNameAccepted(c.path), c.display) << c.path;
        EXPECT_EQ(plotSaveNameAccepted(c.path), c.plot) << c.path;
    }
}

TEST(SaveNamesTest, ProposedNames) {
    ImageNames names{"/data/", "shot1.bmp", ".bmp", "shot1"};
    EXPECT_EQ(defaultImageSaveName(names), "/data/shot1");
    EXPECT_EQ(defaultDisplaySaveName(names), "/data/shot1-Image");
    EXPECT_EQ(defaultRoiImageSaveName(names), "/data/shot1-RoI");
    EXPECT_EQ(defaultRoiDisplaySaveName(names), "/data/shot1-RoI-Image");
    // The ROI image proposal has no extension, so a save dialog returned unchanged writes nothing.
    EXPECT_FALSE(imageSaveNameAccepted(defaultRoiImageSaveName(names)));
    EXPECT_EQ(fileNameHeader(names.baseName, names.extension), "File name: shot1.bmp");
}

TEST(SaveNamesTest, PrintPlacementUsesTheMiddleEightyPerCent) {
    const PrintPlacement p = printPlacement(1400, 1000, 200);
    EXPECT_DOUBLE_EQ(p.pictureLeft, 140);
    EXPECT_DOUBLE_EQ(p.pictureTop, 100);
    EXPECT_DOUBLE_EQ(p.pictureWidth, 1120);
    EXPECT_DOUBLE_EQ(p.pictureHeight, 800);
    EXPECT_DOUBLE_EQ(p.headerLeft, 600);
    EXPECT_DOUBLE_EQ(p.headerTop, 35);
    EXPECT_DOUBLE_EQ(printPlacement(1000, 1010, 0).headerTop, 35);  // 35.35 -> 35
}

}  // namespace
}  // namespace quorvix
