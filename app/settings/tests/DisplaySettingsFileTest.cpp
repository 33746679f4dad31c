// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "DisplaySettingsFile.h"

#include <gtest/gtest.h>

#include "SettingsTestSupport.h"
#include "TestImages.h"

namespace quorvix {
namespace {

using testing::readBytes;
using testing::records;
using testing::writeBytes;

// Tests the eight display records: the zoom text, the inverted flag, then flag, per-cent text and
// absolute text of the lower and the upper threshold. A test loads an image, sets up the session
// or a file, calls the writer or reader, and compares session fields and the sink's messages. A
// read stores texts as it meets them but holds back flags and numbers until the whole file is
// accepted, so the failure test checks the two groups against different expectations.
constexpr const char* kReadMessage = "Error - wwhen reading display settings file";

class DisplaySettingsFileTest : public ::testing::Test {
protected:
    void loadInt() {
        testing::loadIntImage(*session, 20, 10, [](int x, int y) { return x * 10 + y; });  // 11 ... 210
    }

    testing::TempDir dir;
    RecordingErrorSink sink;
    std::unique_ptr<Session> session = testing::makeSession(sink);
};

TEST_F(DisplaySettingsFileTest, IntegerImageRoundTrip) {
    loadInt();
    auto& t = session->display.thresholds;
    session->mainZoom.zoomText = "57.50";
    session->display.displayInverted = true;
    t.lowerOn = true;
    t.lowerPerCentText = "2.00";
    t.lowerPerCent = 2.0f;
    t.lowerText = "40";
    t.lowerInt = 40;
    t.upperOn = true;
    t.upperPerCentText = "10.00";
    t.upperPerCent = 10.0f;
    t.upperText = "180";
    t.upperInt = 180;
    const auto path = dir.file("a-Display.txt");
    ASSERT_TRUE(writeDisplaySettings(*session, path));
    EXPECT_EQ(readBytes(path), records({"57.50", "1", "1", "2.00", "40", "1", "10.00", "180"}));

    loadInt();
    // Differs from the file's 57.50, so the zoom check below passes only if the text was really
    // read.
    session->mainZoom.zoomText = "100";
    ASSERT_TRUE(readDisplaySettings(*session, path));
    EXPECT_EQ(session->mainZoom.zoomText, "57.50");
    EXPECT_TRUE(session->display.displayInverted);
    EXPECT_TRUE(t.lowerOn);
    EXPECT_EQ(t.lowerPerCentText, "2.00");
    EXPECT_FLOAT_EQ(t.lowerPerCent, 2.0f);
    EXPECT_EQ(t.lowerText, "40");
    EXPECT_EQ(t.lowerInt, 40);
    EXPECT_TRUE(t.upperOn);
    EXPECT_EQ(t.upperPerCentText, "10.00");
    EXPECT_FLOAT_EQ(t.upperPerCent, 10.0f);
    EXPECT_EQ(t.upperText, "180");
    EXPECT_EQ(t.upperInt, 180);
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(DisplaySettingsFileTest, FloatImageThresholdsAndOffFlags) {
    testing::loadFloatImage(*session, 4, 4, [](int x, int y) { return 0.5f * static_cast<float>(x * y); });
    const auto path = dir.file("f.txt");
    // The upper flag is 0: its texts 4.00 and 7.5 are kept, but the numbers become 0 per cent and
    // the data maximum, 0.5 * 4 * 4 = 8.
    writeBytes(path, records({"200", "0", "1", "3.00", "1.25", "0", "4.00", "7.5"}));
    // Starts as true so that the file's 0 has to switch it off.
    session->display.displayInverted = true;
    ASSERT_TRUE(readDisplaySettings(*session, path));
    const auto& t = session->display.thresholds;
    EXPECT_FALSE(session->display.displayInverted);
    EXPECT_TRUE(t.lowerOn);
    EXPECT_FLOAT_EQ(t.lowerFloat, 1.25f);
    EXPECT_FALSE(t.upperOn);
    EXPECT_FLOAT_EQ(t.upperPerCent, 0.0f);
    EXPECT_FLOAT_EQ(t.upperFloat, 8.0f);  // the data maximum
    EXPECT_EQ(t.upperPerCentText, "4.00");
    EXPECT_EQ(t.upperText, "7.5");
}

TEST_F(DisplaySettingsFileTest, IntegerThresholdsRoundHalvesToEven) {
    loadInt();
    const auto path = dir.file("r.txt");
    // 12.5 goes down to 12 and 13.5 up to 14. Rounding halves up would give 13 and 14, cutting off
    // the fraction 12 and 13, so the pair tells the three apart.
    writeBytes(path, records({"100", "-1", "1", "1.00", "12.5", "1", "1.00", "13.5"}));
    ASSERT_TRUE(readDisplaySettings(*session, path));
    EXPECT_TRUE(session->display.displayInverted);  // any nonzero flag
    EXPECT_EQ(session->display.thresholds.lowerInt, 12);
    EXPECT_EQ(session->display.thresholds.upperInt, 14);
}

TEST_F(DisplaySettingsFileTest, FailedReadReplacesOnlyTheTextsReadSoFar) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* zoom;
        const char* lowerPerCentText;
        const char* lowerText;
        const char* upperPerCentText;
        const char* upperText;
    };
    // Seven records end before the upper absolute text, which stays "210". The text "yes" fails as
    // the second record, so only the zoom is replaced. In the other three all eight records are
    // read and every text is stored; then a number of a switched-on threshold fails: "sixty", 3e9
    // above 2147483647, or -1 below 0.
    const Case cases[] = {
        {"seven records", records({"200", "1", "1", "5.00", "60", "1", "6.00"}), "200", "5.00", "60", "6.00", "210"},
        {"flag not a number", records({"200", "yes", "1", "5.00", "60", "1", "6.00", "150"}), "200", "0.00", "11",
         "0.00", "210"},
        {"absolute text no number", records({"200", "1", "1", "5.00", "sixty", "0", "6.00", "150"}), "200", "5.00",
         "sixty", "6.00", "150"},
        {"absolute beyond 32 bits", records({"200", "1", "0", "5.00", "60", "1", "6.00", "3e9"}), "200", "5.00", "60",
         "6.00", "3e9"},
        {"per-cent negative", records({"200", "1", "1", "-1", "60", "0", "6.00", "150"}), "200", "-1", "60", "6.00",
         "150"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadInt();
        auto& t = session->display.thresholds;
        // Set again in each round, because a failed read leaves its texts in the session.
        t.lowerPerCentText = t.upperPerCentText = "0.00";
        t.lowerText = "11";
        t.upperText = "210";
        session->mainZoom.zoomText = "100";
        sink.messages.clear();
        const auto path = dir.file("bad.txt");
        writeBytes(path, c.bytes);
        EXPECT_FALSE(readDisplaySettings(*session, path));
        EXPECT_EQ(sink.messages, std::vector<std::string>{kReadMessage});
        EXPECT_EQ(session->mainZoom.zoomText, c.zoom);
        EXPECT_EQ(t.lowerPerCentText, c.lowerPerCentText);
        EXPECT_EQ(t.lowerText, c.lowerText);
        EXPECT_EQ(t.upperPerCentText, c.upperPerCentText);
        EXPECT_EQ(t.upperText, c.upperText);
        EXPECT_FALSE(session->display.displayInverted);
        EXPECT_FALSE(t.lowerOn);
        EXPECT_FALSE(t.upperOn);
        // Still the data minimum and maximum, although the first case holds a valid 60 for a
        // threshold that is on.
        EXPECT_EQ(t.lowerInt, 11);
        EXPECT_EQ(t.upperInt, 210);
        EXPECT_FLOAT_EQ(t.lowerPerCent, 0.0f);
    }
}

TEST_F(DisplaySettingsFileTest, MissingOrBinaryFileChangesNothing) {
    loadInt();
    session->mainZoom.zoomText = "100";
    // The length is passed because the first byte is zero, which would otherwise end the string at
    // once.
    writeBytes(dir.file("bin.txt"), std::string("\0\x01\x02\xfe", 4));
    // 65536 blank records: the reader gives up at its limit instead of scanning on.
    std::string blank;
    // Four bytes each make 262144 bytes, four times the read limit. All of them are skipped as
    // leading blanks, so no field is found.
    for (int i = 0; i < 65536; ++i) blank += " \r\r\n";
    writeBytes(dir.file("blank.txt"), blank);
    // The second path is the folder itself, which is refused because it is not a regular file.
    for (const auto& path : {dir.file("none.txt"), dir.path(), dir.file("bin.txt"), dir.file("blank.txt")}) {
        EXPECT_FALSE(readDisplaySettings(*session, path)) << path;
    }
    EXPECT_EQ(sink.messages, std::vector<std::string>(4, kReadMessage));
    EXPECT_FALSE(session->display.thresholds.lowerOn);
    EXPECT_EQ(session->display.thresholds.lowerInt, 11);
}

TEST_F(DisplaySettingsFileTest, WriteFailureShowsTheMessage) {
    loadInt();
    // Writable texts, so neither of them causes the failures below.
    session->display.thresholds.lowerText = "11";
    session->display.thresholds.upperText = "210";
    EXPECT_FALSE(writeDisplaySettings(*session, dir.file("missing/x.txt")));
    session->mainZoom.zoomText = "";  // would shift every later record on reading
    // The empty text is refused before anything is written, so x.txt must not appear.
    EXPECT_FALSE(writeDisplaySettings(*session, dir.file("x.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.txt")));
    EXPECT_EQ(sink.messages, std::vector<std::string>(2, "Error - wwhen writing display settings file"));
}

}  // namespace
}  // namespace quorvix
