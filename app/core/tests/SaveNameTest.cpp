// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "SaveName.h"

#include <gtest/gtest.h>

namespace quorvix {
namespace {

// Checks how a chosen file name becomes the name saved to, under a rule for BMP only and a wider
// one for pictures, and how the extension is found. A name without an extension gains .bmp, an
// accepted one keeps its spelling, and any other is refused.
TEST(SaveNameTest, DefaultExtensionAddedAcceptedKeptOthersRefused) {
    struct Case {
        const char* chosen;
        const char* bmpOnly;  // kBmpSaveRule; "" when refused
        const char* picture;  // kPictureSaveRule; "" when refused
    };
    const Case cases[] = {
        {"/d/copy.bmp", "/d/copy.bmp", "/d/copy.bmp"},
        {"/d/copy.BMP", "/d/copy.BMP", "/d/copy.BMP"},
        {"/d/a.fits", "", "/d/a.fits"},
        {"/d/a.FTS", "", "/d/a.FTS"},
        {"/d/a.pgm", "", "/d/a.pgm"},
        {"/d/a.b.fit", "", "/d/a.b.fit"},
        {"/d/a.txt", "", ""},
        {"/d/plot.png", "", ""},
        {"/d/plot.", "", ""},  // an empty extension is an extension
        {"/d/noext", "/d/noext.bmp", "/d/noext.bmp"},
        {"/d.x/noext", "/d.x/noext.bmp", "/d.x/noext.bmp"},
        {"/d/.bmp", "/d/.bmp.bmp", "/d/.bmp.bmp"},  // a leading dot starts the name
        {"band-XAxisProjection", "band-XAxisProjection.bmp", "band-XAxisProjection.bmp"},
    };
    for (const Case& c : cases) {
        // A refused name comes back without a value; the empty text stands for it, so one table
        // column covers both outcomes.
        EXPECT_EQ(savedName(c.chosen, kBmpSaveRule).value_or(""), c.bmpOnly) << c.chosen;
        EXPECT_EQ(savedName(c.chosen, kPictureSaveRule).value_or(""), c.picture) << c.chosen;
    }
}

// Dots in a folder name or at the start of the file name do not begin an extension, and the result
// is in lower case with its dot.
TEST(SaveNameTest, ExtensionOfTheFilePartOnly) {
    EXPECT_EQ(fileNameExtension("/d/a.TXT").value_or("none"), ".txt");
    EXPECT_EQ(fileNameExtension("/d.x/a").value_or("none"), "none");
    EXPECT_EQ(fileNameExtension("/d/.cfg").value_or("none"), "none");
    EXPECT_EQ(fileNameExtension("/d/.cfg.bmp").value_or("none"), ".bmp");
}

}  // namespace
}  // namespace quorvix
