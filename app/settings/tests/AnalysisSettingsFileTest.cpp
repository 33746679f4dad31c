// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "AnalysisSettingsFile.h"

#include <gtest/gtest.h>

#include "SettingsTestSupport.h"
#include "TestImages.h"

namespace quorvix {
namespace {

using testing::readBytes;
using testing::records;
using testing::writeBytes;

// Tests that analysis settings survive a write and a read, which flag values count as on, and what
// a refused file leaves behind. Files come either from writeAnalysisSettings or from seventeen
// hand-written field texts, and are read into a session that already holds an image, because
// region bounds and switched-off thresholds depend on its size and data range. The session and the
// sink live for a whole test, so a loop over cases loads the image again and, where it compares
// messages, clears the sink before each read.
constexpr const char* kReadMessage = "Error - wwhen reading analysis settings file";

// Compares the on flag and all four bounds. It sits in an unnamed namespace, where the lookup
// inside EXPECT_EQ would not find it, so the tests write EXPECT_TRUE(a == b).
bool operator==(const RoiRect& a, const RoiRect& b) {
    return a.on == b.on && a.minX == b.minX && a.minY == b.minY && a.maxX == b.maxX && a.maxY == b.maxY;
}

class AnalysisSettingsFileTest : public ::testing::Test {
protected:
    // A 100 x 50 integer image, values 1 ... 5000, as an open leaves it.
    void load() {
        // Coordinates start at 1: (1, 1) gives 1 and (100, 50) gives 49 * 100 + 100 = 5000, the
        // data minimum and maximum that switched-off thresholds take.
        testing::loadIntImage(*session, 100, 50, [](int x, int y) { return (y - 1) * 100 + x; });
        // Built, then moved in: assigning the literals directly trips a false -Wrestrict of g++ 12.
        auto& d = session->analysis.dataThresholds;
        d.lowerText = std::string(1, '1');
        d.upperText = std::to_string(5000);
    }

    // Leaves out the threshold texts, since a failed read may already have replaced them; callers
    // check those themselves.
    void expectAsLoaded() {
        const RoiState& roi = session->roi;
        EXPECT_TRUE(roi.roi1 == (RoiRect{false, 1, 1, 100, 50}));
        EXPECT_TRUE(roi.roi2 == (RoiRect{false, 1, 1, 100, 50}));
        EXPECT_TRUE(roi.subtract);
        EXPECT_TRUE(roi.projectionMean);
        EXPECT_FALSE(session->analysis.intensityInverted);
        const auto& d = session->analysis.dataThresholds;
        EXPECT_FALSE(d.lowerOn);
        EXPECT_FALSE(d.upperOn);
        EXPECT_EQ(d.lowerInt, 1);
        EXPECT_EQ(d.upperInt, 5000);
    }

    // Every call writes the same a.txt, so a returned path has to be read before the next call.
    std::string file(std::initializer_list<const char*> fields) {
        const auto path = dir.file("a.txt");
        writeBytes(path, records(fields));
        return path;
    }

    testing::TempDir dir;
    RecordingErrorSink sink;
    // Members are initialised in declaration order, so sink exists before makeSession() receives
    // it and is destroyed after the session.
    std::unique_ptr<Session> session = testing::makeSession(sink);
};

TEST_F(AnalysisSettingsFileTest, RoundTrip) {
    load();
    session->analysis.intensityInverted = true;
    session->roi.roi1 = RoiRect{true, 10, 5, 40, 15};
    session->roi.roi2 = RoiRect{true, 10, 20, 40, 30};
    session->roi.subtract = false;
    session->roi.projectionMean = false;
    auto& d = session->analysis.dataThresholds;
    d.lowerOn = true;
    d.lowerText = "100";
    d.lowerInt = 100;
    d.upperOn = false;
    d.upperText = "4000";
    const auto path = dir.file("x-Analysis.txt");
    ASSERT_TRUE(writeAnalysisSettings(*session, path));
    // Record order: the inverted flag; RoI 1's on flag, minX, minY, maxX and maxY; the same five
    // for RoI 2; subtract; projectionMean; then flag and text of the lower and of the upper
    // threshold. The numbers lowerInt and upperInt are not written, only their texts.
    EXPECT_EQ(readBytes(path),
              records({"1", "1", "10", "5", "40", "15", "1", "10", "20", "40", "30", "0", "0", "1", "100", "0", "4000"}));

    // A fresh load before the read, so that the expectations below are met by the file and not by
    // the values set above. The reference d stays valid, as the session object is kept.
    load();
    session->roi.xUnitsWavelength = true;
    ASSERT_TRUE(readAnalysisSettings(*session, path));
    EXPECT_TRUE(session->analysis.intensityInverted);
    EXPECT_TRUE(session->roi.roi1 == (RoiRect{true, 10, 5, 40, 15}));
    EXPECT_TRUE(session->roi.roi2 == (RoiRect{true, 10, 20, 40, 30}));
    EXPECT_FALSE(session->roi.subtract);
    EXPECT_FALSE(session->roi.projectionMean);
    EXPECT_TRUE(session->roi.xUnitsWavelength);  // not part of the file
    EXPECT_TRUE(d.lowerOn);
    EXPECT_EQ(d.lowerText, "100");
    EXPECT_EQ(d.lowerInt, 100);
    EXPECT_FALSE(d.upperOn);
    EXPECT_EQ(d.upperText, "4000");
    EXPECT_EQ(d.upperInt, 5000);  // off: the data maximum
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(AnalysisSettingsFileTest, OnlyOneCountsForRegionFlagsButAnyNonzeroForThresholdFlags) {
    struct Case {
        const char* flag;
        bool regionFlagOn, thresholdFlagOn;
    };
    // One text fills all seven flag fields. With -1, the five flags up to projectionMean come out
    // off, while both thresholds are on at 100 and 4000.
    for (const Case c : {Case{"1", true, true}, Case{"-1", false, true}, Case{"2", false, true}, Case{"0", false, false}}) {
        SCOPED_TRACE(c.flag);
        load();
        // The text "1" switches both regions on, so RoI 2 has to satisfy the pairing rules: the
        // same columns 10 to 40, the same row span of 10, and no overlap.
        const auto path = file({c.flag, c.flag, "10", "5", "40", "15", c.flag, "10", "20", "40", "30", c.flag, c.flag,
                                c.flag, "100", c.flag, "4000"});
        ASSERT_TRUE(readAnalysisSettings(*session, path));
        EXPECT_EQ(session->analysis.intensityInverted, c.regionFlagOn);
        EXPECT_EQ(session->roi.roi1.on, c.regionFlagOn);
        EXPECT_EQ(session->roi.roi2.on, c.regionFlagOn);
        EXPECT_EQ(session->roi.subtract, c.regionFlagOn);
        EXPECT_EQ(session->roi.projectionMean, c.regionFlagOn);
        const auto& d = session->analysis.dataThresholds;
        EXPECT_EQ(d.lowerOn, c.thresholdFlagOn);
        EXPECT_EQ(d.upperOn, c.thresholdFlagOn);
        // A switched-off threshold ignores its text and takes the end of the data range, 1 or
        // 5000.
        EXPECT_EQ(d.lowerInt, c.thresholdFlagOn ? 100 : 1);
        EXPECT_EQ(d.upperInt, c.thresholdFlagOn ? 4000 : 5000);
    }
}

TEST_F(AnalysisSettingsFileTest, FloatImageThresholds) {
    testing::loadFloatImage(*session, 8, 8, [](int x, int y) { return static_cast<float>(x + y) / 4.0f; });
    // The pixels run from 2 / 4 = 0.5 to 16 / 4 = 4, so 0.75 and 3.5 can only come from the texts.
    // The last one also shows that exponent notation is accepted.
    const auto path = file({"0", "0", "1", "1", "8", "8", "0", "1", "1", "8", "8", "1", "1", "1", "0.75", "1", "3.5E+0"});
    ASSERT_TRUE(readAnalysisSettings(*session, path));
    EXPECT_FLOAT_EQ(session->analysis.dataThresholds.lowerFloat, 0.75f);
    EXPECT_FLOAT_EQ(session->analysis.dataThresholds.upperFloat, 3.5f);
}

TEST_F(AnalysisSettingsFileTest, RegionsThatBreakTheRulesAreRefusedAndNothingChanges) {
    struct Case {
        const char* name;
        std::initializer_list<const char*> fields;
    };
    // Each row breaks one rule: column 101 of 100, minX 40 above maxX 10, row 0 where rows start
    // at 1, row 55 of 50, column 11 against 10, a row span of 11 against 10, and row 10 strictly
    // between 5 and 15. The thresholds are valid throughout, so a changed one would mean that part
    // of a refused file was applied.
    const Case cases[] = {
        {"RoI 1 beyond the right edge",
         {"1", "1", "10", "5", "101", "15", "0", "10", "20", "40", "30", "0", "0", "1", "100", "1", "4000"}},
        {"RoI 1 reversed",
         {"1", "0", "40", "5", "10", "15", "0", "1", "1", "100", "50", "0", "0", "1", "100", "1", "4000"}},
        {"RoI 1 at row 0",
         {"1", "0", "1", "0", "100", "50", "0", "1", "1", "100", "50", "0", "0", "1", "100", "1", "4000"}},
        {"RoI 2 above the top while off",
         {"1", "1", "10", "5", "40", "15", "0", "10", "45", "40", "55", "0", "0", "1", "100", "1", "4000"}},
        {"RoI 2 other columns",
         {"1", "1", "10", "5", "40", "15", "1", "11", "20", "40", "30", "0", "0", "1", "100", "1", "4000"}},
        {"RoI 2 other height",
         {"1", "1", "10", "5", "40", "15", "1", "10", "20", "40", "31", "0", "0", "1", "100", "1", "4000"}},
        {"RoI 2 over RoI 1",
         {"1", "1", "10", "5", "40", "15", "1", "10", "10", "40", "20", "0", "0", "1", "100", "1", "4000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load();
        sink.messages.clear();
        EXPECT_FALSE(readAnalysisSettings(*session, file(c.fields)));
        EXPECT_EQ(sink.messages, std::vector<std::string>{kReadMessage});
        expectAsLoaded();
        // The regions have to be refused before any threshold text is stored; failures further on
        // in the file leave the texts already read.
        EXPECT_EQ(session->analysis.dataThresholds.lowerText, "1");
        EXPECT_EQ(session->analysis.dataThresholds.upperText, "5000");
    }
}

TEST_F(AnalysisSettingsFileTest, RegionsThatKeepTheRulesAreRead) {
    // RoI 2 sharing RoI 1's top row; RoI 2 over RoI 1 while it does not take part.
    load();
    EXPECT_TRUE(readAnalysisSettings(
        *session, file({"0", "1", "10", "5", "40", "15", "1", "10", "15", "40", "25", "1", "1", "0", "1", "0", "5000"})));
    EXPECT_TRUE(session->roi.roi2 == (RoiRect{true, 10, 15, 40, 25}));
    // RoI 1 is off here, so the pairing rules are skipped and RoI 2 may cover the whole image, yet
    // its own flag is still stored as on.
    EXPECT_TRUE(readAnalysisSettings(
        *session, file({"0", "0", "10", "5", "40", "15", "1", "1", "1", "100", "50", "1", "1", "0", "1", "0", "5000"})));
    EXPECT_TRUE(session->roi.roi2 == (RoiRect{true, 1, 1, 100, 50}));
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(AnalysisSettingsFileTest, FailedReadKeepsTheThresholdTextsReadAndNothingElse) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* lowerText;
        const char* upperText;
    };
    // Sixteen records end before the upper text, so only "100" is stored. 40000 exceeds 32767 and
    // stops the read ahead of both texts. With "high" all seventeen records are read and both
    // texts stored before the conversion fails. The binary string is given its length, as it
    // contains zero bytes.
    const Case cases[] = {
        {"sixteen records",
         records({"1", "1", "10", "5", "40", "15", "0", "10", "20", "40", "30", "0", "0", "1", "100", "1"}), "100",
         "5000"},
        {"coordinate beyond 16 bits",
         records({"1", "1", "10", "5", "40000", "15", "0", "10", "20", "40", "30", "0", "0", "1", "100", "1", "4000"}),
         "1", "5000"},
        {"threshold on with a text that is no number",
         records({"1", "1", "10", "5", "40", "15", "0", "10", "20", "40", "30", "0", "0", "0", "100", "1", "high"}),
         "100", "high"},
        {"empty file", "", "1", "5000"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "1", "5000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load();
        sink.messages.clear();
        const auto path = dir.file("bad.txt");
        writeBytes(path, c.bytes);
        EXPECT_FALSE(readAnalysisSettings(*session, path));
        EXPECT_EQ(sink.messages, std::vector<std::string>{kReadMessage});
        // Holds even where the file's regions and flags are valid: they are applied only after
        // every record has been read and converted.
        expectAsLoaded();
        EXPECT_EQ(session->analysis.dataThresholds.lowerText, c.lowerText);
        EXPECT_EQ(session->analysis.dataThresholds.upperText, c.upperText);
    }
}

TEST_F(AnalysisSettingsFileTest, WriteFailureShowsTheMessage) {
    load();
    EXPECT_FALSE(writeAnalysisSettings(*session, dir.file("missing/x.txt")));
    // A comma ends a field, so this text would read back as two; the writer refuses it before
    // creating the file.
    session->analysis.dataThresholds.upperText = "1,5";
    EXPECT_FALSE(writeAnalysisSettings(*session, dir.file("x.txt")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.txt")));
    EXPECT_EQ(sink.messages, std::vector<std::string>(2, "Error - wwhen writing analysis settings file"));
}

}  // namespace
}  // namespace quorvix
