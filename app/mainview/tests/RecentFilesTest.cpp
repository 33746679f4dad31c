// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "RecentFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "../../settings/tests/SettingsTestSupport.h"

namespace quorvix {
namespace {

using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;
using List = std::vector<std::string>;

// Checks the list of recently opened files, newest first, both in memory and as a text file with
// one path per line. Adding puts a name at the front, removes its earlier entry and trims the tail
// at the capacity. Reading drops damaged lines and answers an unusable file with an empty list,
// while writing reports failure through its result and leaves the old file whole. The helper
// builds absolute paths that differ only in their number, so a test can name the entry it expects
// at a position.
std::string numbered(int i) { return "/data/shot" + std::to_string(i) + ".bmp"; }

TEST(RecentFilesTest, AddingMovesToTheTopAndCapsAtTen) {
    List list;
    // Twelve additions to a list of ten push out the two oldest, 1 and 2, which leaves 12 at the
    // front and 3 at the back.
    for (int i = 1; i <= 12; ++i) addRecentFile(list, numbered(i));
    ASSERT_EQ(list.size(), kRecentFilesCapacity);
    EXPECT_EQ(list.front(), numbered(12));
    EXPECT_EQ(list.back(), numbered(3));

    // A reopened file moves to the top once; the others keep their order.
    addRecentFile(list, numbered(7));
    ASSERT_EQ(list.size(), kRecentFilesCapacity);
    EXPECT_EQ(list[0], numbered(7));
    EXPECT_EQ(list[1], numbered(12));
    EXPECT_EQ(std::count(list.begin(), list.end(), numbered(7)), 1);
    EXPECT_EQ(list.back(), numbered(3));

    // A name that cannot be stored as one line is not added.
    addRecentFile(list, "/data/two\nlines.bmp");
    // Reading drops relative names as well, so an entry like this would not survive being written
    // and read back.
    addRecentFile(list, "relative.bmp");
    EXPECT_EQ(list[0], numbered(7));
}

TEST(RecentFilesTest, WrittenListReadsBackInOrder) {
    TempDir dir;
    const std::string path = recentFilesPath(dir.path());
    EXPECT_EQ(path, dir.path() + "/RecentFiles.txt");
    const List list = {"/data/b.bmp", "/data/with space/é.bmp", "/data/a.bmp"};
    ASSERT_TRUE(writeRecentFiles(path, list));
    EXPECT_EQ(readBytes(path), "/data/b.bmp\n/data/with space/é.bmp\n/data/a.bmp\n");
    EXPECT_EQ(readRecentFiles(path), list);

    // An empty list is a valid one to write: it succeeds and clears the three names from the file.
    ASSERT_TRUE(writeRecentFiles(path, {}));
    EXPECT_TRUE(readRecentFiles(path).empty());
}

TEST(RecentFilesTest, DamagedLinesAreDropped) {
    TempDir dir;
    const std::string path = dir.file("RecentFiles.txt");
    // The line with the NUL needs its explicit length of 15 (9 characters, the NUL, ".bmp" and the
    // line end), because a string built from the bare literal would stop at the NUL.
    writeBytes(path, std::string("/data/good1.bmp\r\n") +        // CR LF from another editor
                         "relative/name.bmp\n" +                  // not absolute
                         "\n" +                                    // empty
                         "/data/good1.bmp\n" +                     // repeat
                         std::string("/data/nul\0.bmp\n", 15) +    // control character
                         "/data/\xff\xfe.bmp\n" +                  // not UTF-8
                         "/data/\xc0\xaf.bmp\n" +                  // overlong UTF-8
                         "/" + std::string(5000, 'x') + "\n" +     // longer than any path
                         "/data/good2.bmp");                       // no final line end
    // good1 appears once: its CR is removed before names are compared, so the later line without a
    // CR counts as a repeat.
    EXPECT_EQ(readRecentFiles(path), (List{"/data/good1.bmp", "/data/good2.bmp"}));
}

TEST(RecentFilesTest, ReadingStopsAtTheCapacity) {
    TempDir dir;
    const std::string path = dir.file("RecentFiles.txt");
    std::string text;
    for (int i = 1; i <= 15; ++i) text += numbered(i) + "\n";
    writeBytes(path, text);
    const List list = readRecentFiles(path);
    ASSERT_EQ(list.size(), kRecentFilesCapacity);
    // The file is newest first, so the lines left unread, 11 to 15, are the oldest.
    EXPECT_EQ(list.back(), numbered(10));
}

TEST(RecentFilesTest, NoUsableFileIsAnEmptyList) {
    TempDir dir;
    EXPECT_TRUE(readRecentFiles(dir.file("missing.txt")).empty());
    EXPECT_TRUE(readRecentFiles(dir.path()).empty());  // a folder
    EXPECT_TRUE(readRecentFiles("").empty());
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    EXPECT_TRUE(readRecentFiles(dir.file("fifo")).empty());  // returns instead of waiting for a writer
    EXPECT_EQ(recentFilesPath(""), "");
    EXPECT_FALSE(writeRecentFiles("", {"/data/a.bmp"}));
    // Writing does not create a missing folder.
    EXPECT_FALSE(writeRecentFiles(dir.file("missing/RecentFiles.txt"), {"/data/a.bmp"}));
}

TEST(RecentFilesTest, FailedWriteKeepsThePreviousList) {
    TempDir dir;
    const std::string path = dir.file("RecentFiles.txt");
    ASSERT_TRUE(writeRecentFiles(path, {"/data/a.bmp"}));
    ASSERT_EQ(chmod(dir.path().c_str(), 0500), 0);
    // The result is kept and checked later, so that the folder gets its permissions back before a
    // skip can leave the test. A folder without write permission would not let its files be
    // deleted.
    const bool written = writeRecentFiles(path, {"/data/b.bmp", "/data/a.bmp"});
    chmod(dir.path().c_str(), 0700);
    if (geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
    EXPECT_FALSE(written);
    EXPECT_EQ(readRecentFiles(path), List{"/data/a.bmp"});
}

}  // namespace
}  // namespace quorvix
