// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Checks and stores of the display-threshold dialogs, and the copy each dialog puts
// back when it closes without Close.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "DisplayThresholds.h"
#include "ImageDerived.h"
#include "DisplayMessages.h"
#include "TestImages.h"
#include "ThresholdDialogLogic.h"

namespace quorvix {
namespace {

namespace msg = display_messages;
using Refusal = std::optional<std::string_view>;

// The two texts as typed into a dialog and the message expected for them; an empty expectation
// means the pair is accepted. Messages are compared by their characters, not by address.
struct CheckCase {
    const char* lower;
    const char* upper;
    Refusal expected;
};

// The quotes keep an empty text or surrounding blanks visible in a failure trace.
std::string describe(const CheckCase& c) { return std::string("lower '") + c.lower + "' upper '" + c.upper + "'"; }

// The order is: lower numeric, upper numeric, sum, lower range, upper range. A pair with several
// faults gets only the first message, so \"x\" and \"y\" name the lower text alone. The sum has to
// stay below 100: 50 + 49.99 passes and 60 + 40 does not.
TEST(ValidatePerCent, RefusesInOrderAndStopsAtTheFirstFailure) {
    const CheckCase cases[] = {
        {"60", "40", msg::kPerCentSum},
        {"99.99", "0", std::nullopt},
        {"0", "99.99", std::nullopt},
        {"50", "49.99", std::nullopt},
        {"100", "0", msg::kPerCentSum},  // the sum is tested before the range
        {"0", "100", msg::kPerCentSum},
        {"1e39", "0", msg::kPerCentSum},  // beyond single precision: infinite
        {"", "0", msg::kLowerNotNumeric},
        {"5%", "0", msg::kLowerNotNumeric},
        {"x", "y", msg::kLowerNotNumeric},
        {"5", "1,5", msg::kUpperNotNumeric},
        {"-1", "0", msg::kLowerPerCentRange},
        {"150", "-60", msg::kLowerPerCentRange},  // sum 90 passes, the range does not
        {"99.995", "0", msg::kLowerPerCentRange},
        {"0", "-0.5", msg::kUpperPerCentRange},
        {"0", "99.991", msg::kUpperPerCentRange},
        {" 2.5e1 ", "+.5", std::nullopt},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(describe(c));
        EXPECT_EQ(validatePerCent(c.lower, c.upper), c.expected);
    }
    // The upper range message carries a capital O.
    EXPECT_EQ(msg::kUpperPerCentRange, "Error - Upper Threshold Value must be between O.00 and 99.99");
}

// Gives each test a session with a recording sink and an application data folder of its own, so
// that messages and the initial values file can be inspected without touching real settings.
class ThresholdDialogs : public ::testing::Test {
protected:
    // Coordinates start at 1 and the integer division gives four neighbouring pixels the same
    // value. The last pixel (32, 31) has index 991, and 991 / 4 = 247 makes it 250.
    static std::int32_t byteValue(int x, int y) { return 3 + ((y - 1) * 32 + (x - 1)) / 4; }

    void SetUp() override {
        session = testing::makeSession(sink);
        appData = std::filesystem::temp_directory_path() /
                  ("quorvix-threshold-dialogs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                   "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was broken off may have left the folder behind, and an old InitialValues.txt
        // would upset the tests that expect no file.
        std::filesystem::remove_all(appData);
        std::filesystem::create_directories(appData);
        session->appDataFolder = appData.string();
    }
    void TearDown() override { std::filesystem::remove_all(appData); }

    // A type-8 image 32 x 31 holding each value 3 ... 250 four times, so that the
    // per-cent walks over its sparse histogram move in whole counts.
    void loadByteImage() {
        testing::loadIntImage(*session, 32, 31, byteValue);
        // A failing ASSERT leaves only this helper; the calling test carries on after it.
        ASSERT_TRUE(computeDerivedValues(*session));
    }

    // A float image 10 x 10 with values 0 ... 49.5 (pattern "#0.000").
    void loadFloatImage() {
        testing::loadFloatImage(*session, 10, 10, [](int x, int y) { return 0.5f * static_cast<float>((y - 1) * 10 + (x - 1)); });
        ASSERT_TRUE(computeDerivedValues(*session));
        // The float tests expect texts with three decimals, which holds only for this pattern.
        ASSERT_EQ(session->image.valueFormat, "#0.000");
    }

    // Read in binary so that line ends arrive byte for byte. A missing file gives an empty string,
    // so its absence has to be tested separately.
    std::string initialValuesFile() const {
        std::ifstream in(appData / "InitialValues.txt", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Returns the live thresholds of the session. A test that wants to compare with an earlier
    // state has to copy them into a DisplayThresholds first.
    DisplayThresholds& thresholds() { return session->display.thresholds; }

    // Declared before the session, which is created with it, so that it is destroyed after the
    // session.
    RecordingErrorSink sink;
    std::unique_ptr<Session> session;
    std::filesystem::path appData;
};

// The data run from 3 to 250 and both texts are rounded to whole numbers before any comparison.
// Both ranges are tested before the order of the two: \"3\" with \"-1e20\" reports the upper range
// although the lower value is also above the upper one.
TEST_F(ThresholdDialogs, AbsoluteChecksOfAnIntegerImageCompareRoundedValues) {
    loadByteImage();
    const CheckCase cases[] = {
        {"2", "100", msg::kLowerRange},
        {"200", "100", msg::kLowerAboveUpper},
        {"10.6", "100", std::nullopt},
        {"3", "250", std::nullopt},
        {"100", "100", std::nullopt},       // equal values pass
        {"2.5", "100", msg::kLowerRange},   // rounds to 2 (halves to even)
        {"3.5", "100", std::nullopt},       // rounds to 4
        {"3", "250.5", std::nullopt},       // rounds to 250
        {"3", "250.51", msg::kUpperRange},  // rounds to 251
        {"251", "250", msg::kLowerRange},   // the lower range before the order
        {"1e20", "250", msg::kLowerRange},  // beyond 32 bits is simply out of range
        {"3", "-1e20", msg::kUpperRange},
        {"abc", "250", msg::kLowerNotNumeric},
        {"3", "", msg::kUpperNotNumeric},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(describe(c));
        EXPECT_EQ(validateAbsolute(*session, c.lower, c.upper), c.expected);
    }
}

TEST_F(ThresholdDialogs, AbsoluteChecksOfAFloatImageCompareInSinglePrecision) {
    loadFloatImage();
    const CheckCase cases[] = {
        {"0", "49.5", std::nullopt},
        {"-0.001", "49.5", msg::kLowerRange},
        {"0", "49.5000001", std::nullopt},  // the same single-precision value as 49.5
        {"0", "49.501", msg::kUpperRange},
        {"10.25", "10.2", msg::kLowerAboveUpper},
        {"1e39", "49.5", msg::kLowerRange},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(describe(c));
        EXPECT_EQ(validateAbsolute(*session, c.lower, c.upper), c.expected);
    }
}

TEST_F(ThresholdDialogs, AbsoluteStoreShowsTheValuePatternAndUsesTheShownValue) {
    loadByteImage();
    // Both have to be on, because a threshold that is off takes the data extreme instead of the
    // typed value.
    thresholds().lowerOn = thresholds().upperOn = true;
    const ThresholdTexts shown = storeAbsolute(*session, "10.6", "99.5");
    EXPECT_EQ(shown.lower, "11");
    EXPECT_EQ(shown.upper, "100");
    EXPECT_EQ(thresholds().lowerText, "11");
    // The stored number comes from the rounded text: 10.6 is shown as 11 and used as 11.
    EXPECT_EQ(thresholds().lowerInt, 11);
    EXPECT_EQ(thresholds().upperInt, 100);

    // The per-cent texts follow the new thresholds.
    auto reference = testing::makeSession(sink);
    testing::loadIntImage(*reference, 32, 31, byteValue);
    reference->display.thresholds.lowerInt = 11;
    reference->display.thresholds.upperInt = 100;
    // Converting the same two thresholds directly in a second session gives the texts that the
    // store has to produce by itself.
    absoluteToPerCent(*reference);
    EXPECT_EQ(thresholds().lowerPerCentText, reference->display.thresholds.lowerPerCentText);
    EXPECT_EQ(thresholds().upperPerCentText, reference->display.thresholds.upperPerCentText);
    // Rules out that both sessions merely kept the starting text. Values 3 to 10 lie below 11,
    // which is 32 of the 992 pixels, so the share cannot be zero.
    EXPECT_NE(thresholds().lowerPerCentText, "0.00");

    // A float threshold keeps only the digits the pattern shows.
    loadFloatImage();
    thresholds().lowerOn = thresholds().upperOn = true;
    const ThresholdTexts floats = storeAbsolute(*session, "12.34567", "40.0004");
    EXPECT_EQ(floats.lower, "12.346");
    EXPECT_EQ(floats.upper, "40.000");
    // Exact equality with 12.346f shows that the shown text was read back; the typed 12.34567
    // would give another float.
    EXPECT_EQ(thresholds().lowerFloat, 12.346f);
    EXPECT_EQ(thresholds().upperFloat, 40.0f);
}

// Switching a threshold off must not lose what the user typed: the text is still formatted and
// stored, but the effective value becomes the minimum or maximum of the data, here 3 or 250.
TEST_F(ThresholdDialogs, AThresholdSwitchedOffKeepsItsTextAndTakesTheDataExtreme) {
    loadByteImage();
    ThresholdDialogModel absolute(*session, ThresholdDialogKind::Absolute);
    absolute.setLowerOn(false);
    absolute.setUpperOn(true);
    const auto shown = absolute.set("200", "220");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->lower, "200");
    EXPECT_EQ(thresholds().lowerText, "200");
    EXPECT_EQ(thresholds().lowerInt, 3);
    EXPECT_EQ(thresholds().upperInt, 220);

    ThresholdDialogModel perCent(*session, ThresholdDialogKind::PerCent);
    perCent.setLowerOn(true);
    perCent.setUpperOn(false);
    const auto perCentShown = perCent.set("5", "7.125");
    ASSERT_TRUE(perCentShown);
    EXPECT_EQ(perCentShown->lower, "5.00");
    // 7.125 is exact in binary and is shown as 7.13, so halves in the per-cent texts do not go to
    // the even digit as they do for integer thresholds.
    EXPECT_EQ(perCentShown->upper, "7.13");
    EXPECT_EQ(thresholds().upperPerCentText, "7.13");
    EXPECT_EQ(thresholds().lowerPerCent, 5.0f);
    // For a per-cent threshold that is off, the number drops to 0 while its text stays 7.13, so
    // the two may differ and the text cannot stand in for the number.
    EXPECT_EQ(thresholds().upperPerCent, 0.0f);
    EXPECT_EQ(thresholds().upperInt, 250);
    EXPECT_GT(thresholds().lowerInt, 3);
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(ThresholdDialogs, PerCentStoreConvertsTheShownValuesIntoThresholds) {
    loadByteImage();
    thresholds().lowerOn = thresholds().upperOn = true;
    const ThresholdTexts shown = storePerCent(*session, "10.004", "20");
    EXPECT_EQ(shown.lower, "10.00");
    EXPECT_EQ(shown.upper, "20.00");
    EXPECT_EQ(thresholds().lowerPerCent, 10.0f);
    EXPECT_EQ(thresholds().upperPerCent, 20.0f);
    // A copy, because the direct conversion below overwrites the live thresholds.
    const DisplayThresholds stored = thresholds();

    // The conversion is repeated with the shown 10.00 and 20.00. Equal results mean the store used
    // these and not the typed 10.004.
    perCentToAbsolute(*session, 10.0f, 20.0f);
    EXPECT_EQ(stored.lowerInt, thresholds().lowerInt);
    EXPECT_EQ(stored.upperInt, thresholds().upperInt);
    EXPECT_EQ(stored.lowerText, thresholds().lowerText);
    // Guards against a conversion that leaves both thresholds at the data extremes, which would
    // satisfy the comparisons above.
    EXPECT_LT(stored.lowerInt, stored.upperInt);
    EXPECT_GT(stored.lowerInt, 3);
    EXPECT_LT(stored.upperInt, 250);
}

TEST_F(ThresholdDialogs, ARefusedSetShowsItsMessageAndStoresNothing) {
    loadByteImage();
    // These two kinds share the per-cent checks, so one refused pair, 60 + 40 = 100, serves both.
    for (ThresholdDialogKind kind : {ThresholdDialogKind::PerCent, ThresholdDialogKind::Initial}) {
        sink.messages.clear();
        const DisplayThresholds before = thresholds();
        const InitialValues initialBefore = session->initialValues;
        ThresholdDialogModel dialog(*session, kind);
        EXPECT_FALSE(dialog.set("60", "40"));
        // The Close button goes through the same checks as Set. Refused, it reports the message a
        // second time and leaves the restore pending, so the dialog can still be cancelled.
        EXPECT_FALSE(dialog.closeButton("60", "40"));
        EXPECT_TRUE(dialog.restorePending());
        EXPECT_EQ(sink.messages, (std::vector<std::string>{std::string(msg::kPerCentSum), std::string(msg::kPerCentSum)}));
        EXPECT_EQ(thresholds().lowerPerCentText, before.lowerPerCentText);
        EXPECT_EQ(thresholds().lowerInt, before.lowerInt);
        EXPECT_EQ(session->initialValues.lowerText, initialBefore.lowerText);
    }
    // The loop included the initial values dialog, whose refused Set must not write its file
    // either.
    EXPECT_FALSE(std::filesystem::exists(appData / "InitialValues.txt"));

    sink.messages.clear();
    // The absolute dialog has checks of its own, so it needs a separate pair: 2 lies below the
    // data minimum of 3.
    ThresholdDialogModel absolute(*session, ThresholdDialogKind::Absolute);
    EXPECT_FALSE(absolute.set("2", "100"));
    EXPECT_EQ(sink.messages, std::vector<std::string>{std::string(msg::kLowerRange)});
}

TEST_F(ThresholdDialogs, SetThenCancelPutsBackTheThresholdsOfTheOpening) {
    loadByteImage();
    // The opening state is deliberately not the default one, so that a close that reset the
    // thresholds instead of restoring them would be noticed.
    thresholds().lowerOn = true;
    perCentToAbsolute(*session, 1.0f, 0.0f);
    thresholds().lowerPerCentText = "1.00";
    thresholds().lowerPerCent = 1.0f;
    const DisplayThresholds opening = thresholds();

    for (ThresholdDialogKind kind : {ThresholdDialogKind::PerCent, ThresholdDialogKind::Absolute}) {
        // The model keeps the thresholds as they are when it is constructed, so the switch and the
        // Set below both come after that copy and have to be undone. The second kind relies on the
        // first having restored everything.
        ThresholdDialogModel dialog(*session, kind);
        dialog.setUpperOn(true);
        const bool perCent = kind == ThresholdDialogKind::PerCent;
        ASSERT_TRUE(dialog.set(perCent ? "20" : "50", perCent ? "30" : "60"));
        // Confirms that Set really changed the threshold; otherwise the restore checks below would
        // prove nothing.
        ASSERT_NE(thresholds().lowerInt, opening.lowerInt);
        ASSERT_TRUE(dialog.appliesToDisplay());
        EXPECT_TRUE(dialog.close());  // Apply is due
        EXPECT_FALSE(dialog.restorePending());
        // The first close used up the copy, so a second one changes nothing and asks for no Apply.
        EXPECT_FALSE(dialog.close());  // only once
        const DisplayThresholds& t = thresholds();
        EXPECT_EQ(t.lowerOn, opening.lowerOn);
        EXPECT_EQ(t.upperOn, opening.upperOn);
        EXPECT_EQ(t.lowerInt, opening.lowerInt);
        EXPECT_EQ(t.upperInt, opening.upperInt);
        EXPECT_EQ(t.lowerText, opening.lowerText);
        EXPECT_EQ(t.lowerPerCentText, opening.lowerPerCentText);
        EXPECT_EQ(t.upperPerCentText, opening.upperPerCentText);
        EXPECT_EQ(t.lowerPerCent, opening.lowerPerCent);
    }

    // Close keeps what it stored.
    ThresholdDialogModel dialog(*session, ThresholdDialogKind::Absolute);
    // The Close button stores the values and drops the copy, so the close that follows has nothing
    // to put back.
    ASSERT_TRUE(dialog.closeButton("50", "60"));
    EXPECT_FALSE(dialog.restorePending());
    EXPECT_FALSE(dialog.close());
    EXPECT_EQ(thresholds().lowerInt, 50);
    EXPECT_EQ(thresholds().upperInt, opening.upperInt);  // upper still off
}

TEST_F(ThresholdDialogs, InitialValuesAreWrittenOnSetAndOnARestoringClose) {
    // Start-up state: both off, "0.00".
    ThresholdDialogModel dialog(*session, ThresholdDialogKind::Initial);
    // This dialog edits the start-up settings, not the image on display, so none of its actions
    // calls for an Apply.
    EXPECT_FALSE(dialog.appliesToDisplay());
    EXPECT_EQ(dialog.openingTexts().lower, "0.00");
    dialog.setLowerOn(true);
    // The switches act on the session at once, without waiting for Set.
    EXPECT_TRUE(session->initialValues.lowerOn);
    EXPECT_FALSE(session->display.thresholds.lowerOn);  // the image's thresholds are not touched

    const auto shown = dialog.set("5", "0.125");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->lower, "5.00");
    EXPECT_EQ(shown->upper, "0.13");
    // Four lines in fixed order: lower switch, lower text, upper switch, upper text. Each begins
    // with a blank and ends in two carriage returns and a line feed, and the test holds the file
    // to these exact bytes.
    EXPECT_EQ(initialValuesFile(), std::string(" 1\r\r\n 5.00\r\r\n 0\r\r\n 0.13\r\r\n"));
    EXPECT_EQ(session->initialValues.lowerPerCent, 0.0f);  // taken from the file at the next open

    // False means only that no Apply is due. The restore still takes place and rewrites the file
    // with the opening values, as the next lines check.
    EXPECT_FALSE(dialog.close());
    EXPECT_EQ(initialValuesFile(), std::string(" 0\r\r\n 0.00\r\r\n 0\r\r\n 0.00\r\r\n"));
    EXPECT_FALSE(session->initialValues.lowerOn);
    EXPECT_EQ(session->initialValues.upperText, "0.00");

    // Close keeps the file it wrote; closing afterwards writes nothing.
    ThresholdDialogModel second(*session, ThresholdDialogKind::Initial);
    second.setUpperOn(true);
    ASSERT_TRUE(second.closeButton("1", "2"));
    const std::string afterClose = initialValuesFile();
    // The lower threshold is off, yet its text 1.00 is written along with the switch 0.
    EXPECT_EQ(afterClose, std::string(" 0\r\r\n 1.00\r\r\n 1\r\r\n 2.00\r\r\n"));
    // With the file gone, any write by the close below would show as a new file.
    std::filesystem::remove(appData / "InitialValues.txt");
    EXPECT_FALSE(second.close());
    EXPECT_FALSE(std::filesystem::exists(appData / "InitialValues.txt"));
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(ThresholdDialogs, AFailedWriteOfTheInitialValuesIsReported) {
    // Neither folder level exists and neither is created on the way, so opening the file has to
    // fail.
    session->appDataFolder = (appData / "missing" / "deeper").string();
    ThresholdDialogModel dialog(*session, ThresholdDialogKind::Initial);
    // Set still returns its texts: the result tells that the input was accepted, and the failed
    // write is reported through the sink alone.
    EXPECT_TRUE(dialog.set("1", "1"));
    EXPECT_EQ(sink.messages, std::vector<std::string>{"Error - when writing initial display settings file"});
}

// With minimum and maximum equal there is no range to choose thresholds from. The check itself
// sends the message, so a caller only has to give up opening the dialog.
TEST_F(ThresholdDialogs, TheImageDialogsRefuseAnImageOfOneValue) {
    testing::loadIntImage(*session, 4, 4, [](int, int) { return 7; });
    EXPECT_FALSE(displayThresholdDialogAllowed(*session));
    EXPECT_EQ(sink.messages, std::vector<std::string>{std::string(msg::kThresholdsMinMaxEqual)});
    loadByteImage();
    EXPECT_TRUE(displayThresholdDialogAllowed(*session));
    // The sink was not cleared, so the one message is still the earlier refusal and the accepted
    // image added none.
    EXPECT_EQ(sink.messages.size(), 1u);
}

}  // namespace
}  // namespace quorvix
