// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "SettingsNames.h"

#include <gtest/gtest.h>

namespace quorvix {
namespace {

// Checks how a settings file gets its name. When saving, .txt in either case is kept, a name with
// no extension gets .txt, and another extension or a bare final dot is refused. Dots in the folder
// do not count, nor does a leading dot: "/d/.bmp" becomes "/d/.bmp.txt". Default names add a
// suffix to the image's base name, in its folder.
TEST(SettingsNames, SaveNameGetsTxtOrIsRefused) {
    struct Case {
        const char* path;
        const char* written;  // "" when refused
    };
    const Case cases[] = {
        {"/d/img-Display.txt", "/d/img-Display.txt"}, {"/d/img.TXT", "/d/img.TXT"},
        {"/d/img.dat", ""},                           {"/d/img", "/d/img.txt"},
        {"/d.x/img", "/d.x/img.txt"},                 {"/d/img.txt.dat", ""},
        {"/d/img.dat.txt", "/d/img.dat.txt"},         {"/d/img.", ""},
        {"/d/.bmp", "/d/.bmp.txt"},                   {"/d/.cfg.bmp", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(savedName(c.path, kSettingsSaveRule).value_or(""), c.written) << c.path;
}

TEST(SettingsNames, DefaultNamesFollowTheImage) {
    const ImageNames names{"/data/run 1/", "shot.bmp", ".bmp", "shot"};
    EXPECT_EQ(defaultDisplaySettingsName(names), "/data/run 1/shot-Display.txt");
    EXPECT_EQ(defaultAnalysisSettingsName(names), "/data/run 1/shot-Analysis.txt");
}

}  // namespace
}  // namespace quorvix
