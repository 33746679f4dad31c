// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The temporary folder and the per-user settings folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CoreTestFixture.h"
#include "Folders.h"
#include "CoreMessages.h"

namespace quorvix::testing {
namespace {

class FoldersTest : public CoreTest {
protected:
    // The private folder that an unset TMP leads to, under dir as TMPDIR.
    fs::path usePrivateTemp() {
        ::unsetenv("TMP");
        ::setenv("TMPDIR", dir.path().c_str(), 1);
        return dir.path() / ("quorvix-" + std::to_string(::geteuid()));
    }
    static mode_t modeOf(const fs::path& p) {
        struct stat st {};
        EXPECT_EQ(::lstat(p.c_str(), &st), 0);
        return st.st_mode;
    }
    // A folder of this user's alone: a real folder, owned by us, mode 0700.
    static void expectPrivate(const fs::path& p) {
        struct stat st {};
        ASSERT_EQ(::lstat(p.c_str(), &st), 0) << p;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << p;
        EXPECT_EQ(st.st_uid, ::geteuid()) << p;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
    }
};

TEST_F(FoldersTest, PrivateTmpIsUsedAsItIs) {
    ::chmod(tmp.c_str(), 0700);
    for (std::string value : {tmp.string(), tmp.string() + "/"}) {
        ::setenv("TMP", value.c_str(), 1);
        ASSERT_TRUE(setUpTempFolder(*session));
        EXPECT_EQ(session->tempFolder, value);
        EXPECT_EQ(tempZvqPath(*session), value + "/Tmp.zvq");
    }
    EXPECT_TRUE(messages().empty());
}

// In a TMP that others can write (or read), another user could plant a FIFO or a
// picture as Pic.Bmp or read Tmp.zvq: the session works in a fresh private folder inside
// it, which goes when the session ends, and never touches what was planted.
TEST_F(FoldersTest, SharedTmpGetsAFreshPrivateFolderInside) {
    ASSERT_EQ(::mkfifo((tmp / "Pic.Bmp").c_str(), 0666), 0);
    convtest::writeText((tmp / "Tmp.zvq").string(), "planted");
    for (const mode_t mode : {mode_t{01777}, mode_t{0755}}) {
        SCOPED_TRACE(::testing::Message() << std::oct << mode);
        ::chmod(tmp.c_str(), mode);
        ::setenv("TMP", tmp.c_str(), 1);
        auto own = std::make_unique<Session>(sink);
        ASSERT_TRUE(setUpTempFolder(*own));
        const fs::path folder = own->tempFolder;
        EXPECT_EQ(folder.parent_path(), tmp);
        EXPECT_TRUE(folder.filename().string().starts_with("quorvix-")) << folder;
        expectPrivate(folder);
        EXPECT_EQ(tempZvqPath(*own), (folder / "Tmp.zvq").string());
        // A second session gets a folder of its own.
        auto other = std::make_unique<Session>(sink);
        ASSERT_TRUE(setUpTempFolder(*other));
        EXPECT_NE(other->tempFolder, own->tempFolder);
        convtest::writeText((folder / "Pic.Bmp").string(), "ours");
        own.reset();
        EXPECT_FALSE(fs::exists(folder)) << "the session's folder outlived it";
        other.reset();
    }
    EXPECT_TRUE(fs::is_fifo(tmp / "Pic.Bmp"));
    EXPECT_EQ(convtest::readText((tmp / "Tmp.zvq").string()), "planted");
    EXPECT_TRUE(messages().empty());
}

TEST_F(FoldersTest, UnsetOrEmptyTmpGivesPrivateFolder) {
    const fs::path expected = usePrivateTemp();
    for (const char* tmpValue : {static_cast<const char*>(nullptr), ""}) {
        if (tmpValue) ::setenv("TMP", tmpValue, 1);
        // A umask that takes away the owner's own rights must not leave an unusable folder.
        const mode_t oldMask = ::umask(0277);
        const bool ok = setUpTempFolder(*session);
        ::umask(oldMask);
        ASSERT_TRUE(ok);
        EXPECT_EQ(session->tempFolder, expected.string());
        const mode_t mode = modeOf(expected);
        EXPECT_TRUE(S_ISDIR(mode));
        EXPECT_EQ(mode & 0777, 0700u);
    }
    EXPECT_TRUE(messages().empty());
}

// The default folder's name taken by anything but a private folder of ours: a fresh
// private folder beside it serves instead, and what holds the name is left alone.
TEST_F(FoldersTest, TakenPrivateFolderNameFallsBackToAFreshFolder) {
    const fs::path folder = usePrivateTemp();
    const fs::path elsewhere = dir.path() / "elsewhere";
    fs::create_directory(elsewhere);
    ::chmod(elsewhere.c_str(), 0700);

    struct Plant {
        const char* what;
        std::function<void()> make;
    };
    std::vector<Plant> plants = {
        {"symlink to a private folder", [&] { fs::create_directory_symlink(elsewhere, folder); }},
        {"world-writable folder", [&] { fs::create_directory(folder); ::chmod(folder.c_str(), 0777); }},
        {"group-readable folder", [&] { fs::create_directory(folder); ::chmod(folder.c_str(), 0750); }},
        {"regular file", [&] { convtest::writeText(folder.string(), "x"); }},
    };
    if (::geteuid() == 0) {
        plants.push_back({"folder of another user", [&] {
                              fs::create_directory(folder);
                              ::chmod(folder.c_str(), 0700);
                              ASSERT_EQ(::chown(folder.c_str(), 4242, 4242), 0);
                          }});
    }
    for (const auto& plant : plants) {
        SCOPED_TRACE(plant.what);
        fs::remove_all(folder);
        plant.make();
        const mode_t planted = modeOf(folder);
        session->tempFolder = "stale";
        ASSERT_TRUE(setUpTempFolder(*session));
        const fs::path fresh = session->tempFolder;
        EXPECT_EQ(fresh.parent_path(), dir.path());
        EXPECT_TRUE(fresh.filename().string().starts_with(folder.filename().string() + "-")) << fresh;
        expectPrivate(fresh);
        EXPECT_EQ(modeOf(folder), planted);
        fs::remove_all(folder);
    }
    EXPECT_TRUE(messages().empty());
}

// A folder that cannot be made at all: a message, and nothing is then written anywhere
// (the pipeline refuses to name a temporary file).
TEST_F(FoldersTest, NoUsableTemporaryFolder) {
    const std::string missing = (dir.path() / "missing").string();
    for (const bool viaTmp : {false, true}) {
        SCOPED_TRACE(viaTmp ? "TMP" : "TMPDIR");
        if (viaTmp) {
            ::setenv("TMP", missing.c_str(), 1);
        } else {
            ::unsetenv("TMP");
            ::setenv("TMPDIR", missing.c_str(), 1);
        }
        sink.messages.clear();
        session->tempFolder = "stale";
        EXPECT_FALSE(setUpTempFolder(*session));
        EXPECT_TRUE(session->tempFolder.empty());
        const std::string expected = viaTmp ? missing + "/quorvix-XXXXXX" : missing + "/quorvix-" + std::to_string(::geteuid());
        EXPECT_EQ(messages(), std::vector<std::string>{msg::notCreated(expected)});
        sink.messages.clear();
        EXPECT_EQ(tempZvqPath(*session), "");
        EXPECT_EQ(messages(), std::vector<std::string>{std::string(msg::kNoTempFolder)});
    }
}

TEST_F(FoldersTest, AppDataFolderFromEachSource) {
    const fs::path home = dir.path() / "home";
    fs::create_directory(home);
    struct Case {
        const char* appData;
        const char* xdg;
        fs::path expected;
    };
    const std::string xdg = (dir.path() / "xdg").string();
    const std::string appData = (dir.path() / "appdata").string();
    fs::create_directory(xdg);
    const Case cases[] = {
        {appData.c_str(), xdg.c_str(), dir.path() / "appdata/Drovanik/Quorvix"},
        {"", xdg.c_str(), fs::path(xdg) / "Drovanik/Quorvix"},
        {nullptr, "relative/ignored", home / ".config/Drovanik/Quorvix"},
        {nullptr, nullptr, home / ".config/Drovanik/Quorvix"},
    };
    fs::create_directory(dir.path() / "appdata");
    ::setenv("HOME", home.c_str(), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.string());
        c.appData ? ::setenv("AppData", c.appData, 1) : ::unsetenv("AppData");
        c.xdg ? ::setenv("XDG_CONFIG_HOME", c.xdg, 1) : ::unsetenv("XDG_CONFIG_HOME");
        ASSERT_TRUE(setUpAppDataFolder(*session)) << ::testing::PrintToString(messages());
        EXPECT_EQ(fs::path(session->appDataFolder), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(FoldersTest, AppDataLevelsThatCannotBeMadeAreReported) {
    const std::string blocker = (dir.path() / "a-file").string();
    convtest::writeText(blocker, "not a folder");
    ::setenv("AppData", blocker.c_str(), 1);
    EXPECT_FALSE(setUpAppDataFolder(*session));
    EXPECT_EQ(session->appDataFolder, blocker + "/Drovanik/Quorvix");
    EXPECT_EQ(messages(), (std::vector<std::string>{blocker + "/Drovanik *not* created",
                                                    blocker + "/Drovanik/Quorvix *not* created"}));
}

TEST(FolderHelpers, EnsureFolderMakesOneLevel) {
    convtest::TempDir dir;
    const std::string one = dir.file("one");
    EXPECT_TRUE(ensureFolder(one));
    EXPECT_TRUE(ensureFolder(one));  // already there
    EXPECT_FALSE(ensureFolder(dir.file("two/three")));
    EXPECT_FALSE(fileExists(dir.file("two")));
    convtest::writeText(dir.file("file"), "x");
    EXPECT_TRUE(fileExists(dir.file("file")));
    EXPECT_FALSE(ensureFolder(dir.file("file")));
}

}  // namespace
}  // namespace quorvix::testing
