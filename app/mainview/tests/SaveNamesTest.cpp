// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "SaveNames.h"

#include <gtest/gtest.h>

#include "PrintLayout.h"

namespace quorvix {
namespace {

// Checks the file names proposed for saving and the placement of a printed page. Proposals join
// folder, base name and a suffix, and leave the extension to savedName, which adds it by the rule
// it is given.
TEST(SaveNamesTest, ProposedNames) {
    ImageNames names{"/data/", "shot1.bmp", ".bmp", "shot1"};
    EXPECT_EQ(defaultImageSaveName(names), "/data/shot1");
    EXPECT_EQ(defaultDisplaySaveName(names), "/data/shot1-Image");
    EXPECT_EQ(defaultRoiImageSaveName(names), "/data/shot1-RoI");
    EXPECT_EQ(defaultRoiDisplaySaveName(names), "/data/shot1-RoI-Image");
    // The ROI image proposal has no extension: returned unchanged, it is saved as a BMP.
    EXPECT_EQ(savedName(defaultRoiImageSaveName(names), kPictureSaveRule).value_or(""), "/data/shot1-RoI.bmp");
    EXPECT_EQ(fileNameHeader(names.baseName, names.extension), "File name: shot1.bmp");
}

// A tenth of the page stays free on each side: a width of 1400 gives 140 at the left and 1120 for
// the picture. The header is centred, (1400 - 200) / 2 = 600, and its top lies at 3.5 % of the
// height, rounded to a whole number.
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
