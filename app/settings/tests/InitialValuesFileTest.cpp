// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "InitialValuesFile.h"

#include <gtest/gtest.h>

#include "SettingsMessages.h"
#include "SettingsTestSupport.h"
#include "TestImages.h"

namespace quorvix {
namespace {

using testing::readBytes;
using testing::records;
using testing::writeBytes;

// Tests the life of the four-record start-up file: its creation when missing, reading, failed
// reads and writing. The constructor points appDataFolder at the temporary folder, so
// initialValuesPath() and ensureInitialValuesFile() work there. A read fills both
// session.initialValues and the display thresholds, and expectState() holds the two against the
// same expected values. No image is loaded, since only flags, texts and per-cent numbers are
// compared, not absolute thresholds.
class InitialValuesFileTest : public ::testing::Test {
protected:
    InitialValuesFileTest() { session->appDataFolder = dir.path(); }

    void expectState(bool lowerOn, const std::string& lowerText, float lowerPerCent, bool upperOn,
                     const std::string& upperText, float upperPerCent) {
        const InitialValues& iv = session->initialValues;
        const DisplayThresholds& t = session->display.thresholds;
        EXPECT_EQ(iv.lowerOn, lowerOn);
        EXPECT_EQ(iv.lowerText, lowerText);
        EXPECT_FLOAT_EQ(iv.lowerPerCent, lowerPerCent);
        EXPECT_EQ(iv.upperOn, upperOn);
        EXPECT_EQ(iv.upperText, upperText);
        EXPECT_FLOAT_EQ(iv.upperPerCent, upperPerCent);
        EXPECT_EQ(t.lowerOn, lowerOn);
        EXPECT_EQ(t.lowerPerCentText, lowerText);
        EXPECT_FLOAT_EQ(t.lowerPerCent, lowerPerCent);
        EXPECT_EQ(t.upperOn, upperOn);
        EXPECT_EQ(t.upperPerCentText, upperText);
        EXPECT_FLOAT_EQ(t.upperPerCent, upperPerCent);
    }

    testing::TempDir dir;
    RecordingErrorSink sink;
    std::unique_ptr<Session> session = testing::makeSession(sink);
};

TEST_F(InitialValuesFileTest, FirstStartWritesTheDefaultFileOnceAndReadsItBack) {
    // Whatever the session holds, a missing file is written with the start-up defaults.
    session->initialValues = InitialValues{true, "0.02", 0.02f, true, "0.02", 0.02f};
    ASSERT_TRUE(ensureInitialValuesFile(*session));
    // Spelled out byte by byte, so the record format itself is tested: 5 bytes for a flag and 8
    // for a text, twice, make 26.
    const std::string expected(" 0\r\r\n 0.00\r\r\n 0\r\r\n 0.00\r\r\n");
    ASSERT_EQ(expected.size(), 26u);
    EXPECT_EQ(readBytes(initialValuesPath(*session)), expected);

    ASSERT_TRUE(readInitialValues(*session, initialValuesPath(*session)));
    expectState(false, "0.00", 0.0f, false, "0.00", 0.0f);

    // An existing file is left alone.
    writeBytes(initialValuesPath(*session), records({"1", "5.00", "0", "0.00"}));
    // The session now holds 0.00 and off, so rewriting the file would lose the 5.00 checked for
    // next.
    ASSERT_TRUE(ensureInitialValuesFile(*session));
    EXPECT_EQ(readBytes(initialValuesPath(*session)), records({"1", "5.00", "0", "0.00"}));
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(InitialValuesFileTest, LowerOnAtFivePerCent) {
    writeBytes(initialValuesPath(*session), records({"1", "5.00", "0", "0.00"}));
    ASSERT_TRUE(readInitialValues(*session, initialValuesPath(*session)));
    expectState(true, "5.00", 5.0f, false, "0.00", 0.0f);
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(InitialValuesFileTest, AnyNonzeroFlagIsOnAndAZeroFlagKeepsTheText) {
    // The upper threshold is off: its text 7.25 is kept, but its per-cent number becomes 0.
    writeBytes(initialValuesPath(*session), records({"-1", "1.5", "0", "7.25"}));
    ASSERT_TRUE(readInitialValues(*session, initialValuesPath(*session)));
    expectState(true, "1.5", 1.5f, false, "7.25", 0.0f);
}

TEST_F(InitialValuesFileTest, UnreadableFileLeavesPresetsForWhatWasNotStored) {
    struct Case {
        const char* name;
        std::string bytes;  // empty: no file at all
        std::string lowerText, upperText;
    };
    // Three records end before the upper text, which keeps its preset. The flag "x" fails first,
    // so both presets stay. With "abc" or 150 all four records are read and both texts stored; the
    // failure comes from the number of a threshold that is on.
    const Case cases[] = {
        {"missing", "", "0.02", "0.02"},
        {"three records", records({"0", "3.00", "0"}), "3.00", "0.02"},
        {"flag not a number", records({"x", "3.00", "0", "4.00"}), "0.02", "0.02"},
        {"on with a text that is no number", records({"1", "abc", "0", "4.00"}), "abc", "4.00"},
        {"on with a per-cent above 100", records({"0", "1.00", "1", "150"}), "1.00", "150"},
        {"binary", std::string("\x01\xff\x00\x80\r\n\x7f", 7), "0.02", "0.02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir.file(std::string(c.name) + ".txt");
        if (!c.bytes.empty()) writeBytes(path, c.bytes);
        // Both targets are reset, so the presets found below were set by this read and not by the
        // round before.
        session->initialValues = InitialValues{};
        session->display.thresholds = DisplayThresholds{};
        sink.messages.clear();
        EXPECT_FALSE(readInitialValues(*session, path));
        EXPECT_EQ(sink.messages, std::vector<std::string>{"Error - when reading initial display settings filee"});
        // Flags and numbers stay at the preset, on at 0.02, even where the file has a 0 for the
        // lower flag, because they are applied only after a complete read.
        expectState(true, c.lowerText, 0.02f, true, c.upperText, 0.02f);
    }
}

TEST_F(InitialValuesFileTest, WriteRoundTripAndFailure) {
    session->initialValues = InitialValues{true, "12.50", 12.5f, false, "0.00", 0.0f};
    const auto path = dir.file("iv.txt");
    ASSERT_TRUE(writeInitialValues(*session, path));
    // The number 12.5 is not written; a later read derives it from the text again.
    EXPECT_EQ(readBytes(path), records({"1", "12.50", "0", "0.00"}));

    // Missing folders are not created, so the write fails.
    EXPECT_FALSE(writeInitialValues(*session, dir.file("no/such/folder.txt")));
    session->appDataFolder.clear();
    EXPECT_FALSE(ensureInitialValuesFile(*session));
    EXPECT_EQ(sink.messages, std::vector<std::string>(2, "Error - when writing initial display settings file"));
}

}  // namespace
}  // namespace quorvix
