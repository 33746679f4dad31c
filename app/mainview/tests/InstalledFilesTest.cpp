// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "InstalledFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "../../settings/tests/SettingsTestSupport.h"

namespace quorvix {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::writeBytes;

// Makes the current folder a fresh one for the test's lifetime.
class InFolder {
public:
    // The old folder is saved in the initializer, before the body switches; the other way round,
    // the destructor would return to the wrong place. The current folder belongs to the whole
    // process, so the object has to stay in scope as long as relative names are checked.
    explicit InFolder(const std::string& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

TEST(InstalledFilesTest, FoldersSitBesideTheProgramsBinFolder) {
    // The last spelling steps out of bin and back in, so cutting the final component off the text
    // would not be enough.
    for (const char* bin : {"/usr/local/bin/", "/usr/local/bin", "/usr/local/bin/../bin/"}) {
        const InstalledFolders f = installedFolders(bin);
        EXPECT_EQ(f.data, "/usr/local/share/quorvixlite") << bin;
        EXPECT_EQ(f.doc, "/usr/local/share/doc/quorvixlite") << bin;
    }
    EXPECT_EQ(installedFolders("").data, "");
}

TEST(InstalledFilesTest, LogoFromTheCurrentFolderFirstThenTheInstallation) {
    TempDir dir;
    fs::create_directories(dir.file("share/quorvixlite/samples"));
    fs::create_directories(dir.file("run"));
    const std::string data = dir.file("share/quorvixlite");
    // Declared after dir and therefore destroyed before it, so the process has left the run folder
    // by the time dir goes.
    InFolder inRun(dir.file("run"));

    // Nothing anywhere: the bare name, which shows nothing.
    EXPECT_EQ(logoPath(data), "QuorvixLiteLogo.bmp");
    writeBytes(dir.file("share/quorvixlite/QuorvixLiteLogo.bmp"), "BM");
    EXPECT_EQ(logoPath(data), data + "/QuorvixLiteLogo.bmp");
    // Without a data folder the installed logo is not found, even though it was just written.
    EXPECT_EQ(logoPath(""), "QuorvixLiteLogo.bmp");
    // A logo of one's own in the current folder wins.
    writeBytes(dir.file("run/QuorvixLiteLogo.bmp"), "BM");
    // The answer stays relative and so depends on the current folder still being run.
    EXPECT_EQ(logoPath(data), "QuorvixLiteLogo.bmp");

    EXPECT_EQ(samplesFolder(data), data + "/samples");
    // The run folder exists but has no samples folder inside, so the answer is empty and not a
    // path that leads nowhere.
    EXPECT_EQ(samplesFolder(dir.file("run")), "");
    EXPECT_EQ(samplesFolder(""), "");
}

TEST(InstalledFilesTest, UserGuideOnlyWhenInstalled) {
    TempDir dir;
    EXPECT_EQ(userGuidePath(dir.path()), "");
    writeBytes(dir.file("README.md"), "# QuorvixLite\n");
    EXPECT_EQ(userGuidePath(dir.path()), dir.file("README.md"));
    EXPECT_EQ(userGuidePath(""), "");
}

}  // namespace
}  // namespace quorvix
