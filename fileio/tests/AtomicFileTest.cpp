// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "SmallFileSystem.h"

namespace fs = std::filesystem;

namespace quorvix {
namespace {

// Exercises AtomicFile and its helper functions on a real file system, with a fresh folder under
// /tmp for each test. A test typically puts something at the final name, writes through AtomicFile
// or writeFileAtomically, then reads the contents back and lists the folder, because a leftover
// temporary file shows only as an extra name. The killed-writer test needs a child process, and
// the full-disk test a mounted file system, without which it is skipped.
class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quorvix-atomic-XXXXXX";
        // mkdtemp overwrites the X characters in place, so pattern must be a writable array and
        // holds the real folder name afterwards.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string in(const std::string& name) const { return dir_ + "/" + name; }
    static std::string read(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        std::ostringstream s;
        // A missing or empty file both come back as an empty string, so the tests compare against
        // non-empty contents.
        s << f.rdbuf();
        return s.str();
    }
    // Every name in the folder: nothing temporary may be left over.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
        // Directory iteration has no defined order; sorting lets the result be compared with a
        // literal list.
        std::sort(out.begin(), out.end());
        return out;
    }

    std::string dir_;
};

TEST_F(AtomicFileTest, NothingUnderTheFinalNameUntilCommitted) {
    std::ofstream(in("out.csv")) << "old";
    AtomicFile file;
    ASSERT_TRUE(file.open(in("out.csv")));
    ASSERT_TRUE(file.write("new,1\r\n", 7));
    // Without the flush the seven bytes could still sit in the stdio buffer, and the next check
    // would prove little about where they are written.
    ASSERT_EQ(std::fflush(file.get()), 0);
    EXPECT_EQ(read(in("out.csv")), "old");  // a reader still sees the previous file
    // The two names are out.csv and the temporary file beside it.
    EXPECT_EQ(names().size(), 2u);
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(read(in("out.csv")), "new,1\r\n");
    EXPECT_EQ(names(), std::vector<std::string>{"out.csv"});
}

TEST_F(AtomicFileTest, AbandonedOrDestroyedLeavesThePreviousFile) {
    std::ofstream(in("keep.txt")) << "previous";
    {
        // Never committed: leaving the block runs the destructor, which calls abandon().
        AtomicFile file;
        ASSERT_TRUE(file.open(in("keep.txt")));
        ASSERT_TRUE(file.write("half", 4));
    }
    AtomicFile second;
    ASSERT_TRUE(second.open(in("keep.txt")));
    second.abandon();
    // After abandon() nothing is left to rename, so a later commit() has to report failure and
    // leave the old file alone.
    EXPECT_FALSE(second.commit());
    EXPECT_EQ(read(in("keep.txt")), "previous");
    EXPECT_EQ(names(), std::vector<std::string>{"keep.txt"});
}

TEST_F(AtomicFileTest, ALinkAtTheFinalNameIsReplacedNotFollowed) {
    std::ofstream(in("victim")) << "precious";
    fs::create_symlink(in("victim"), in("out.bmp"));
    ASSERT_TRUE(writeFileAtomically(in("out.bmp"), std::string("BMdata")));
    EXPECT_FALSE(fs::is_symlink(in("out.bmp")));
    EXPECT_EQ(read(in("out.bmp")), "BMdata");
    EXPECT_EQ(read(in("victim")), "precious");
}

TEST_F(AtomicFileTest, TemporariesOfAKilledWriterCanBeRemoved) {
    std::ofstream(in("out.bmp")) << "kept";
    const pid_t child = ::fork();
    // The child flushes and then sleeps in pause(), so its temporary file stays on disk with data
    // in it. If a step fails it leaves through _exit, which skips the fixture's TearDown and so
    // does not delete the folder it shares with the parent.
    if (child == 0) {
        AtomicFile file;
        if (file.open(in("out.bmp")) && file.write("half", 4) && std::fflush(file.get()) == 0) ::pause();
        ::_exit(1);
    }
    ASSERT_GT(child, 0);
    // Wait until the child's temporary file is there, then kill it mid-write.
    for (int i = 0; i < 500 && names().size() < 2; ++i) ::usleep(2000);
    // The wait above is bounded: 500 rounds of 2 ms, about one second.
    ASSERT_EQ(names().size(), 2u);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The right pid with another final name, then the right name with another pid: neither may
    // match, so both files are still there. Only the exact pair further down removes the temporary
    // one.
    removeTemporaryFilesOf(in("other.bmp"), child);
    removeTemporaryFilesOf(in("out.bmp"), child + 1);
    EXPECT_EQ(names().size(), 2u);
    removeTemporaryFilesOf(in("out.bmp"), child);
    EXPECT_EQ(names(), std::vector<std::string>{"out.bmp"});
    EXPECT_EQ(read(in("out.bmp")), "kept");
}

TEST_F(AtomicFileTest, PermissionsAreThoseOfANewFile) {
    // A new file asks for mode 0666, and 0666 & ~022 = 0644. Setting the mask here makes the
    // expected mode independent of the environment, and the old mask is put back because it
    // applies to the whole process.
    const mode_t old = ::umask(022);
    ASSERT_TRUE(writeFileAtomically(in("a.txt"), std::string("x")));
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(in("a.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(AtomicFileTest, OverlappingWritersOfOneNameBothSucceed) {
    // Both writers are open at once in one process, so their temporary names must differ by more
    // than the final name and the pid.
    AtomicFile a, b;
    ASSERT_TRUE(a.open(in("summary.csv")));
    ASSERT_TRUE(b.open(in("summary.csv")));
    ASSERT_TRUE(a.write("first", 5));
    ASSERT_TRUE(b.write("second", 6));
    EXPECT_TRUE(a.commit());
    EXPECT_TRUE(b.commit());
    // b commits last, so its rename replaces what a had just put there.
    EXPECT_EQ(read(in("summary.csv")), "second");
    EXPECT_EQ(names(), std::vector<std::string>{"summary.csv"});
}

TEST_F(AtomicFileTest, UnusableDestinationsFailCleanly) {
    AtomicFile file;
    EXPECT_FALSE(file.open(in("missing/out.csv")));
    EXPECT_FALSE(file.open(""));
    fs::create_directory(in("folder"));
    // A folder at the final name: written, then refused at the rename, nothing left.
    EXPECT_FALSE(writeFileAtomically(in("folder"), std::string("x")));
    EXPECT_TRUE(fs::is_directory(in("folder")));
    EXPECT_EQ(names(), std::vector<std::string>{"folder"});
}

TEST_F(AtomicFileTest, DevicesAndPipesAreWrittenDirectly) {
    EXPECT_TRUE(writeFileAtomically("/dev/null", std::string("discarded")));
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    // Still a character device: a rename over the name would have left a regular file in its
    // place.
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    // A pipe nobody reads is refused at once instead of blocking the writer.
    ASSERT_EQ(::mkfifo(in("pipe").c_str(), 0600), 0);
    AtomicFile file;
    // An ordinary blocking open for writing would wait here for a reader and hang the test.
    EXPECT_FALSE(file.open(in("pipe")));
    EXPECT_EQ(names(), std::vector<std::string>{"pipe"});
}

TEST_F(AtomicFileTest, AFullFileSystemKeepsThePreviousFile) {
    testing::SmallFileSystem small(64 * 1024);
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    const std::string target = small.path("values.csv");
    ASSERT_TRUE(writeFileAtomically(target, std::string("good previous result")));
    // The old file was written while there was room; from here on a replacement has no space to
    // grow into.
    small.fill();
    const std::string big(256 * 1024, 'v');
    // 256 KiB is four times the size of the whole 64 KiB file system, so this write cannot fit
    // whatever fill() left over.
    EXPECT_FALSE(writeFileAtomically(target, big));
    EXPECT_EQ(read(target), "good previous result");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(small.path())) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"filler", "values.csv"}));
}

TEST_F(AtomicFileTest, FilesAreComparedByIdentityAndKind) {
    fs::create_directory(in("real"));
    std::ofstream(in("real/x.bmp")) << "x";
    fs::create_directory_symlink(in("real"), in("linked"));
    EXPECT_TRUE(sameExistingFile(in("real/x.bmp"), in("linked/x.bmp")));
    EXPECT_TRUE(sameExistingFile(in("real/x.bmp"), in("real/../real/x.bmp")));
    // y.bmp was never created, and a name without a file is not the same as anything.
    EXPECT_FALSE(sameExistingFile(in("real/x.bmp"), in("real/y.bmp")));

    ASSERT_EQ(::mkfifo(in("pipe").c_str(), 0600), 0);
    std::FILE* regular = openRegularFileForReading(in("linked/x.bmp"));
    ASSERT_NE(regular, nullptr);
    EXPECT_EQ(std::fgetc(regular), 'x');
    std::fclose(regular);
    // The pipe has no writer, so a plain open for reading would block forever; the others are a
    // folder, an endless device and a missing name.
    for (const std::string& other : {in("pipe"), in("real"), std::string("/dev/zero"), in("none")})
        EXPECT_EQ(openRegularFileForReading(other), nullptr) << other;
    EXPECT_TRUE(isRegularFile(in("linked/x.bmp")));
    EXPECT_FALSE(isRegularFile(in("pipe")));
    EXPECT_FALSE(isRegularFile(in("real")));
    EXPECT_FALSE(isRegularFile("/dev/null"));
    EXPECT_FALSE(isRegularFile(in("none")));
}

}  // namespace
}  // namespace quorvix
