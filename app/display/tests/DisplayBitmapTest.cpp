// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The display bitmap file, the display rebuild and its failure messages.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

#include <unistd.h>

#include "BuildDisplay.h"
#include "DisplayBitmap.h"
#include "DisplayBitmapRead.h"
#include "DisplayMessages.h"
#include "Folders.h"
#include "SwapOnLook.h"
#include "TestImages.h"

namespace quorvix {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

std::size_t openFileCount() {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
}

class DisplayBitmapTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/display-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        session = testing::makeSession(sink);
        session->tempFolder = folder.string();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // An integer image whose pixel (x, y) holds (x + 3 y) mod 256, with its header and
    // its grey levels in the display buffer.
    void loadPicture(int width, int height) {
        testing::loadIntImage(*session, width, height, [](int x, int y) { return (x + 3 * y) % 256; });
        session->displayHeader = bitmapInfoHeaderFor(width, height);
        mapToGrey(*session);
    }

    fs::path picture() const { return folder / "Pic.Bmp"; }

    fs::path folder;
    RecordingErrorSink sink;
    std::unique_ptr<Session> session;
};

TEST_F(DisplayBitmapTest, WritesAThirtyTwoBitBottomUpBitmapOfTheDisplayBuffer) {
    loadPicture(1024, 1016);
    ASSERT_TRUE(buildDisplayBuffer(*session));
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(session->display.buffer.size(), 4u * 1024u * 1016u);

    const auto bytes = readFile(picture());
    ASSERT_EQ(bytes.size(), 4161590u);
    const std::vector<std::uint8_t> fileHeader{'B', 'M', 0x36, 0x80, 0x3F, 0x00, 0, 0, 0, 0, 54, 0, 0, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 14), fileHeader);
    EXPECT_EQ(le32(bytes, 14), 40u);
    EXPECT_EQ(le32(bytes, 18), 1024u);
    EXPECT_EQ(le32(bytes, 22), 1016u);  // positive: rows bottom-up
    EXPECT_EQ(bytes[26] | (bytes[27] << 8), 1);
    EXPECT_EQ(bytes[28] | (bytes[29] << 8), 32);
    EXPECT_EQ(le32(bytes, 30), 0u);
    EXPECT_EQ(le32(bytes, 34), 4161536u);
    for (std::size_t at = 38; at < 54; ++at) EXPECT_EQ(bytes[at], 0) << at;

    // First stored pixel: X = 1, Y = 1 (the bottom-left); then along the bottom row; the
    // second row (Y = 2) starts 1024 pixels on. Each pixel is g, g, g, 0.
    struct Pixel {
        int x, y;
    };
    for (const Pixel p : {Pixel{1, 1}, Pixel{2, 1}, Pixel{1024, 1}, Pixel{1, 2}, Pixel{1024, 1016}}) {
        const std::size_t at = 54 + 4 * (static_cast<std::size_t>(p.y - 1) * 1024 + static_cast<std::size_t>(p.x - 1));
        const int grey = (p.x + 3 * p.y) % 256;
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4),
                  (std::vector<std::uint8_t>{static_cast<std::uint8_t>(grey), static_cast<std::uint8_t>(grey),
                                             static_cast<std::uint8_t>(grey), 0}))
            << p.x << ", " << p.y;
    }
}

TEST_F(DisplayBitmapTest, InversionIsInEffectWhenExactlyOneInvertIsOn) {
    testing::loadIntImage(*session, 256, 1, [](int x, int) { return x - 1; });
    session->displayHeader = bitmapInfoHeaderFor(256, 1);
    // The grey levels alone: value 255 would otherwise be marked as saturated.
    session->saturation.showMarks = false;
    struct Case {
        bool displayInverted, intensityInverted, inEffect;
    };
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true},
                         Case{true, true, false}}) {
        session->display.displayInverted = c.displayInverted;
        session->analysis.intensityInverted = c.intensityInverted;
        EXPECT_EQ(displayInversionInEffect(*session), c.inEffect);
        ASSERT_TRUE(buildDisplayBuffer(*session));
        const auto bytes = readFile(picture());
        ASSERT_EQ(bytes.size(), 54u + 4u * 256u);
        const int black = c.inEffect ? 255 : 0;
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(bytes[54 + k], black) << "value 0";
            EXPECT_EQ(bytes[54 + 4 * 255 + k], 255 - black) << "value 255";
            EXPECT_EQ(bytes[54 + 4 * 100 + k], c.inEffect ? 155 : 100) << "value 100";
        }
        EXPECT_EQ(bytes[54 + 3], 0);
    }
}

TEST_F(DisplayBitmapTest, DisplayBufferFollowsTheImageSize) {
    loadPicture(40, 30);
    ASSERT_TRUE(buildDisplayBuffer(*session));
    EXPECT_EQ(session->display.buffer.size(), 4800u);
    loadPicture(5, 2);
    ASSERT_TRUE(buildDisplayBuffer(*session));
    EXPECT_EQ(session->display.buffer.size(), 40u);
    EXPECT_EQ(readFile(picture()).size(), 94u);
}

TEST_F(DisplayBitmapTest, ReplacesWhatIsPlantedAtThePathWithoutWritingThroughIt) {
    loadPicture(4, 4);
    const fs::path victim = folder / "victim.txt";
    enum class Planted { SymbolicLink, HardLink, Pipe };
    for (const Planted planted : {Planted::SymbolicLink, Planted::HardLink, Planted::Pipe}) {
        SCOPED_TRACE(static_cast<int>(planted));
        { std::ofstream(victim, std::ios::binary) << "keep me"; }
        fs::remove(picture());
        if (planted == Planted::SymbolicLink) fs::create_symlink(victim, picture());
        if (planted == Planted::HardLink) fs::create_hard_link(victim, picture());
        if (planted == Planted::Pipe) {
            ASSERT_EQ(mkfifo(picture().c_str(), 0600), 0);  // opening it must not block
        }
        ASSERT_TRUE(writeDisplayBitmap(*session));
        EXPECT_TRUE(sink.messages.empty());
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(picture())));
        EXPECT_EQ(fs::file_size(picture()), 54u + 64u);
        const auto kept = readFile(victim);
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "keep me");
    }
}

TEST_F(DisplayBitmapTest, OpenFailureShowsItsMessage) {
    loadPicture(4, 4);
    session->tempFolder = (folder / "missing").string();  // no such folder
    const std::size_t filesBefore = openFileCount();
    EXPECT_FALSE(writeDisplayBitmap(*session));
    EXPECT_EQ(sink.messages, std::vector<std::string>{std::string(display_messages::kBitmapOpen)});
    EXPECT_EQ(openFileCount(), filesBefore);

    sink.messages.clear();
    session->tempFolder = folder.string();
    fs::create_directory(picture());  // the path is taken by a folder
    EXPECT_FALSE(writeDisplayBitmap(*session));
    EXPECT_EQ(sink.messages, std::vector<std::string>{std::string(display_messages::kBitmapOpen)});
}

// Limits the size of files this process may write, and ignores the signal that
// exceeding it would raise, for the lifetime of the object.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(DisplayBitmapTest, WriteFailuresShowTheirMessageAndCloseTheFile) {
    loadPicture(8, 8);
    struct Case {
        rlim_t limit;
        std::string_view message;
    };
    for (const Case c : {Case{10, display_messages::kBitmapFileHeader}, Case{30, display_messages::kBitmapInfoHeader},
                         Case{100, display_messages::kBitmapImage}}) {
        SCOPED_TRACE(c.message);
        sink.messages.clear();
        const std::size_t filesBefore = openFileCount();
        bool written = true;
        {
            FileSizeLimit limit(c.limit);
            written = writeDisplayBitmap(*session);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(sink.messages, std::vector<std::string>{std::string(c.message)});
        EXPECT_EQ(openFileCount(), filesBefore);
    }
}

TEST_F(DisplayBitmapTest, HeaderLargerThanTheBufferIsRefusedWithoutReadingPastIt) {
    loadPicture(8, 8);
    session->displayHeader = bitmapInfoHeaderFor(16, 16);
    EXPECT_FALSE(writeDisplayBitmap(*session));
    EXPECT_EQ(sink.messages, std::vector<std::string>{std::string(display_messages::kBitmapImage)});
}

TEST(TopDownOpaquePixelsTest, RowsTopFirstWithAnOpaqueFourthByteInsideTheStride) {
    // 2 x 3 pixels, bottom row first; each pixel's fourth byte is garbage.
    std::vector<std::uint8_t> pixels;
    for (std::uint8_t row = 1; row <= 3; ++row)
        for (std::uint8_t x = 1; x <= 2; ++x) pixels.insert(pixels.end(), {row, x, std::uint8_t(10 * row + x), 7});
    std::vector<std::uint8_t> out(3 * 12, 0xAA);  // stride 12: a 4-byte gap after each row
    topDownOpaquePixels(pixels, 2, 3, out.data(), 12);
    const std::vector<std::uint8_t> expected = {
        3, 1, 31, 255, 3, 2, 32, 255, 0xAA, 0xAA, 0xAA, 0xAA,  // top row = last bitmap row
        2, 1, 21, 255, 2, 2, 22, 255, 0xAA, 0xAA, 0xAA, 0xAA,  //
        1, 1, 11, 255, 1, 2, 12, 255, 0xAA, 0xAA, 0xAA, 0xAA,  // bottom row = first bitmap row
    };
    EXPECT_EQ(out, expected);

    // Too few pixels for the size: nothing is written.
    std::vector<std::uint8_t> untouched(3 * 12, 0xAA);
    topDownOpaquePixels(std::span<const std::uint8_t>(pixels).first(20), 2, 3, untouched.data(), 12);
    EXPECT_EQ(untouched, std::vector<std::uint8_t>(3 * 12, 0xAA));
}

// Reads the bitmap at path into rows of stride bytes; empty when readOwnBitmap refuses.
struct ReadBack {
    bool read = false;
    bool asked = false;
    std::int32_t width = 0, height = 0;
    std::vector<std::uint8_t> rows;
};
ReadBack readBack(const std::string& path, std::size_t stride) {
    ReadBack r;
    r.read = readOwnBitmap(path, [&r, stride](std::int32_t w, std::int32_t h, std::size_t& s) {
        r.asked = true;
        r.width = w;
        r.height = h;
        r.rows.assign(stride * static_cast<std::size_t>(h), 0xAA);
        s = stride;
        return r.rows.data();
    });
    return r;
}

TEST_F(DisplayBitmapTest, OwnBitmapsReadBackAsTheirPictureRowsTopFirst) {
    // 1000 x 300: more rows than one read chunk holds, and a last chunk that is not full.
    for (const auto& [width, height] : {std::pair{1000, 300}, std::pair{3, 1}}) {
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        loadPicture(width, height);
        ASSERT_TRUE(buildDisplayBuffer(*session));
        const std::size_t stride = 4 * static_cast<std::size_t>(width) + 8;
        const ReadBack r = readBack(picture().string(), stride);
        ASSERT_TRUE(r.read);
        EXPECT_EQ(r.width, width);
        EXPECT_EQ(r.height, height);
        std::vector<std::uint8_t> expected(stride * static_cast<std::size_t>(height), 0xAA);
        topDownOpaquePixels(session->display.buffer, width, height, expected.data(), stride);
        EXPECT_TRUE(r.rows == expected);
    }
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(DisplayBitmapTest, OtherFilesAreLeftToAGeneralReader) {
    loadPicture(4, 2);
    ASSERT_TRUE(buildDisplayBuffer(*session));
    const auto good = readFile(picture());
    const auto writeVariant = [&](std::size_t at, std::uint8_t value, std::size_t size) {
        auto bytes = good;
        bytes.resize(size);
        if (at < size) bytes[at] = value;
        std::ofstream(picture(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                           static_cast<std::streamsize>(bytes.size()));
    };
    struct Case {
        const char* what;
        std::size_t at;
        std::uint8_t value;
        std::size_t size;
    };
    const Case cases[] = {
        {"24 bits per pixel", 28, 24, good.size()},
        {"compressed", 30, 3, good.size()},
        {"another pixel offset", 10, 60, good.size()},
        {"not a bitmap", 0, 'X', good.size()},
        {"top-down rows (negative height)", 25, 0xFF, good.size()},
        {"cut short", 0, 'B', good.size() - 1},
        {"longer than its headers say", 0, 'B', good.size() + 4},
        {"headers only", 0, 'B', 54},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeVariant(c.at, c.value, c.size);
        const ReadBack r = readBack(picture().string(), 16);
        EXPECT_FALSE(r.read);
        EXPECT_FALSE(r.asked);
    }
    EXPECT_FALSE(readBack((folder / "missing.bmp").string(), 16).read);
    EXPECT_FALSE(readBack(folder.string(), 16).read);  // a folder

    // A refused destination ends the read; every path closes the file.
    writeVariant(0, 'B', good.size());
    const std::size_t before = openFileCount();
    EXPECT_FALSE(readOwnBitmap(picture().string(), [](std::int32_t, std::int32_t, std::size_t&) {
        return static_cast<std::uint8_t*>(nullptr);
    }));
    EXPECT_EQ(openFileCount(), before);
}

// Only the bitmap this program wrote is decoded: the path is opened without following a
// link and without waiting (a FIFO there never blocks), and a file of another kind, of
// someone else or with another name besides is refused before a byte is decoded.
TEST_F(DisplayBitmapTest, OnlyARegularFileOfOursIsRead) {
    loadPicture(4, 2);
    ASSERT_TRUE(buildDisplayBuffer(*session));
    const fs::path own = folder / "own.bmp";
    fs::rename(picture(), own);
    struct Plant {
        const char* what;
        std::function<void()> make;
    };
    std::vector<Plant> plants = {
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(picture().c_str(), 0600), 0); }},
        {"link to our bitmap", [&] { fs::create_symlink(own, picture()); }},
        {"second name of our bitmap", [&] { fs::create_hard_link(own, picture()); }},
    };
    if (::geteuid() == 0) {
        plants.push_back({"bitmap of another user", [&] {
                              fs::copy_file(own, picture());
                              ASSERT_EQ(::chown(picture().c_str(), 4242, 4242), 0);
                          }});
    }
    for (const Plant& plant : plants) {
        SCOPED_TRACE(plant.what);
        fs::remove(picture());
        plant.make();
        ReadBack r;
        EXPECT_TRUE(testing::returnsWithoutWaitingOn(picture().string(), [&] { r = readBack(picture().string(), 16); }))
            << "the read waited on a FIFO";
        EXPECT_FALSE(r.read);
        EXPECT_FALSE(r.asked);
    }
}

// After a failed write the file at the path may be anything (the previous picture,
// something planted): the picture shown comes from the display buffer instead.
TEST_F(DisplayBitmapTest, AfterAFailedWriteThePictureComesFromTheBuffer) {
    loadPicture(4, 2);
    ASSERT_TRUE(buildDisplayBuffer(*session));
    const std::vector<std::uint8_t> planted = readFile(picture());  // a bitmap in our layout
    invertGrey(*session);                                           // what the failed write held
    const std::size_t stride = 16;
    std::vector<std::uint8_t> expected(stride * 2, 0xAA);
    topDownOpaquePixels(session->display.buffer, 4, 2, expected.data(), stride);
    std::vector<std::uint8_t> rows(stride * 2, 0xAA);
    const auto destination = [&rows](std::int32_t width, std::int32_t height, std::size_t& s) {
        EXPECT_EQ(width, 4);
        EXPECT_EQ(height, 2);
        s = stride;
        return rows.data();
    };
    ASSERT_TRUE(readDisplayPicture(*session, false, destination));
    EXPECT_TRUE(rows == expected);
    EXPECT_EQ(readFile(picture()), planted) << "the file was touched";
    // After a good write the file itself is read back.
    ASSERT_TRUE(readDisplayPicture(*session, true, destination));
    EXPECT_FALSE(rows == expected);
}

// A TMP shared with other users, with a FIFO and a picture planted as Pic.Bmp: the
// display is written and read in the session's own folder; nothing planted is touched.
TEST_F(DisplayBitmapTest, PlantsInASharedTmpAreNeverRead) {
    const fs::path shared = folder / "shared";
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    ASSERT_EQ(::mkfifo((shared / "Pic.Bmp").c_str(), 0666), 0);
    const char* previous = std::getenv("TMP");
    const std::string saved = previous ? previous : "";
    ::setenv("TMP", shared.c_str(), 1);
    const bool ready = setUpTempFolder(*session);
    previous ? ::setenv("TMP", saved.c_str(), 1) : ::unsetenv("TMP");
    ASSERT_TRUE(ready);
    EXPECT_NE(fs::path(session->tempFolder), shared);
    loadPicture(4, 2);
    ReadBack r;
    EXPECT_TRUE(testing::returnsWithoutWaitingOn((shared / "Pic.Bmp").string(), [&] {
        const bool written = buildDisplayBuffer(*session);
        EXPECT_TRUE(written);
        r = readBack(displayBitmapPath(*session), 16);
    })) << "the display waited on the planted FIFO";
    EXPECT_TRUE(r.read);
    EXPECT_TRUE(fs::is_fifo(shared / "Pic.Bmp"));
    EXPECT_TRUE(sink.messages.empty());
}

}  // namespace
}  // namespace quorvix
