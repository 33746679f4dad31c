#include "SettingsNames.h"

#include <gtest/gtest.h>

namespace quorvix {
namespace {

TEST(SettingsNames, SaveNameNeedsTxtOrNoExtension) {
    struct Case {
        const char* path;
        bool accepted;
    };
    const Case cases[] = {
        {"/d/img-Display.txt", true}, {"/d/img.TXT", true},    {"/d/img.dat", false},
        {"/d/img", true},             {"/d.x/img", true},      {"/d/img.txt.dat", false},
        {"/d/img.dat.txt", true},     {"/d/img.", false},      {"img.Txt", true},
        {"/d/.bmp", true},            {"/d/.cfg.bmp", false},  {".bmp", true},
    };
    for (const auto& c : cases) EXPECT_EQ(settingsSaveNameAccepted(c.path), c.accepted) << c.path;
}

TEST(SettingsNames, DefaultNamesFollowTheImage) {
    const ImageNames names{"/data/run 1/", "shot.bmp", ".bmp", "shot"};
    EXPECT_EQ(defaultDisplaySettingsName(names), "/data/run 1/shot-Display.txt");
    EXPECT_EQ(defaultAnalysisSettingsName(names), "/data/run 1/shot-Analysis.txt");
}

}  // namespace
}  // namespace quorvix
