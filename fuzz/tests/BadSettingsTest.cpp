// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Malformed settings files: missing records, too many records, binary bytes, flags and
// bounds that are not 16-bit integers, threshold texts that are not usable numbers, and
// regions that would make an analysis read outside the image. Each read shows its own
// message and changes nothing but the texts it read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "AnalysisSettingsFile.h"
#include "ConverterTestSupport.h"
#include "CoreTestFixture.h"
#include "DisplaySettingsFile.h"
#include "FileMakers.h"
#include "InitialValuesFile.h"
#include "TestImages.h"
#include "SettingsMessages.h"

namespace quorvix::testing {
namespace {

using fuzzing::settingsRecords;
using namespace settings_messages;

// Writes damaged text files and runs the readers of initial values, display settings and analysis
// settings on them, checking the return value, the message and the session after each read. A
// table row pairs a label for the failure trace with raw bytes, which settingsFile puts on disk
// before the reader gets the path. One session serves a whole table, so a refused read must leave
// it as it was for the next row's checks to hold. Each table is followed by a good file, which
// shows that well-formed records are accepted in the same setup.
struct BadSettings {
    std::string what;
    std::string bytes;
};

// 151 is odd, so the formula passes through all 256 byte values before it repeats: 7, 158, 53 and
// so on, 16 rounds in 4096 bytes. NUL, comma, CR and LF are thus among them, and every run gets
// the same data.
std::string binaryBytes() {
    std::string b;
    for (int i = 0; i < 4096; ++i) b += static_cast<char>((i * 151 + 7) % 256);
    return b;
}

// 65 536 records; the file is five times the read limit.
std::string manyRecords(const std::string& record) {
    std::string b;
    for (int i = 0; i < 65536; ++i) b += " " + record + "\r\r\n";
    return b;
}

class BadSettingsTest : public CoreTest {
protected:
    std::string settingsFile(const std::string& bytes) {
        const std::string path = image("settings.txt");
        convtest::writeText(path, bytes);
        // Cleared before the path is returned, so messages() holds only what the following read
        // reports, even where settingsFile is called inside the reader's argument list.
        sink.messages.clear();
        return path;
    }
    // Comparing with a one-element list checks the count as well as the text: the same message
    // shown twice fails.
    std::vector<std::string> only(std::string_view message) { return {std::string(message)}; }
};

TEST_F(BadSettingsTest, InitialValuesFilesAreRefusedWithTheirMessage) {
    // The records are lower flag, lower per-cent, upper flag and upper per-cent. In a row such as
    // 0, 0.00, 1, inf the valid start differs from the presets, so a reader that stored values
    // before meeting the bad one would leave lowerOn false and fail below.
    const std::vector<BadSettings> cases = {
        {"empty file", ""},
        {"binary bytes", binaryBytes()},
        {"three of four records", settingsRecords({"1", "5.00", "1"})},
        {"65 536 blank records", std::string(65536 * 5, ' ')},
        {"flag in words", settingsRecords({"on", "5.00", "1", "5.00"})},
        {"flag beyond 16 bits", settingsRecords({"40000", "5.00", "1", "5.00"})},
        {"flag with a fraction", settingsRecords({"1.0", "5.00", "1", "5.00"})},
        {"per-cent NaN", settingsRecords({"1", "nan", "0", "0.00"})},
        {"per-cent infinite", settingsRecords({"0", "0.00", "1", "inf"})},
        {"per-cent above 100", settingsRecords({"1", "100.01", "0", "0.00"})},
        {"per-cent negative", settingsRecords({"1", "-0.5", "0", "0.00"})},
        {"per-cent empty", "1,,1,5\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = settingsFile(c.bytes);
        EXPECT_FALSE(readInitialValues(*session, path));
        EXPECT_EQ(messages(), only(kReadInitialValues));
        // The presets stay for everything the file did not set: both on at 0.02 per cent.
        EXPECT_TRUE(session->initialValues.lowerOn && session->initialValues.upperOn);
        EXPECT_EQ(session->initialValues.lowerPerCent, 0.02f);
        EXPECT_EQ(session->initialValues.upperPerCent, 0.02f);
    }
    // A good file followed by 65 531 more records: the first four are read, no more.
    const std::string path = settingsFile(settingsRecords({"1", "5.00", "0", "0.00"}) + manyRecords("7"));
    EXPECT_TRUE(readInitialValues(*session, path));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(session->initialValues.lowerPerCent, 5.0f);
    EXPECT_FALSE(session->initialValues.upperOn);
}

TEST_F(BadSettingsTest, DisplaySettingsFilesAreRefusedWithTheirMessage) {
    const auto good = [](std::string lowerOn, std::string lowerPerCent, std::string lower) {
        return settingsRecords({"100", "0", lowerOn, lowerPerCent, lower, "0", "0.00", "9"});
    };
    // 65536 cut to 16 bits would be 0, a valid flag, and 2147483648 is one above the largest
    // 32-bit integer, so these rows catch a reader that narrows a number before checking its
    // range.
    const std::vector<BadSettings> cases = {
        {"empty file", ""},
        {"binary bytes", binaryBytes()},
        {"seven of eight records", settingsRecords({"100", "0", "1", "2.5", "3", "1", "10"})},
        {"65 536 blank records", std::string(65536 * 5, '\n')},
        {"inversion flag in words", settingsRecords({"100", "yes", "1", "2.5", "3", "1", "10", "9"})},
        {"flag beyond 16 bits", good("65536", "2.5", "3")},
        {"per-cent NaN", good("1", "NaN", "3")},
        {"per-cent above 100", good("1", "250", "3")},
        {"threshold infinite", good("1", "2.5", "-inf")},
        {"threshold beyond 32 bits", good("1", "2.5", "2147483648")},
        {"threshold in words", good("1", "2.5", "three")},
    };
    // An integer image must be loaded first for the 32-bit row to be refused: 2147483648 is 2^31,
    // which a float could hold exactly.
    loadIntImage(*session, 3, 3, [](int x, int y) { return x * y; }, 32);
    const DisplayThresholds before = session->display.thresholds;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = settingsFile(c.bytes);
        EXPECT_FALSE(readDisplaySettings(*session, path));
        EXPECT_EQ(messages(), only(kReadDisplaySettings));
        const DisplayThresholds& t = session->display.thresholds;
        EXPECT_FALSE(session->display.displayInverted);
        EXPECT_EQ(t.lowerOn, before.lowerOn);
        EXPECT_EQ(t.lowerInt, before.lowerInt);
        EXPECT_EQ(t.upperInt, before.upperInt);
    }
    // A float image refuses a threshold beyond single precision.
    loadFloatImage(*session, 3, 3, [](int x, int y) { return static_cast<float>(x * y); });
    // The largest single-precision value is about 3.4028E+38, so 3.5E+38 overflows a float
    // although it is an ordinary double.
    EXPECT_FALSE(readDisplaySettings(*session, settingsFile(good("1", "2.5", "3.5E+38"))));
    EXPECT_EQ(messages(), only(kReadDisplaySettings));
    // A good file followed by 65 528 more records: the first eight are read, no more.
    EXPECT_TRUE(readDisplaySettings(*session, settingsFile(good("1", "2.5", "3") + manyRecords("1"))));
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(session->display.thresholds.lowerFloat, 3.0f);
}

TEST_F(BadSettingsTest, AnalysisSettingsFilesAreRefusedWithTheirMessage) {
    // On a 6 x 5 image: inverted, RoI 1 (on, minX, minY, maxX, maxY), RoI 2 (the same),
    // subtract, mean, lower on, lower text, upper on, upper text.
    const auto file = [](std::vector<std::string> roi1, std::vector<std::string> roi2,
                         std::string lowerOn = "0", std::string lower = "0") {
        std::string bytes = settingsRecords({"0"});
        for (const auto& f : roi1) bytes += settingsRecords({f});
        for (const auto& f : roi2) bytes += settingsRecords({f});
        return bytes + settingsRecords({"1", "1", lowerOn, lower, "0", "30"});
    };
    // Bounds count from 1 and include both ends, so this covers the full image. Two identical
    // whole regions are accepted, as the good file at the end shows, while partly shared rows, 1
    // to 3 against 2 to 4, are refused.
    const std::vector<std::string> whole{"1", "1", "1", "6", "5"};
    // 65542 is 65536 + 6, so cut to 16 bits it would become the valid right edge 6. In the row
    // with another width the regions span 3 and 4 columns but lie in separate rows, 1 to 2 and 3
    // to 4, which leaves the width as their only conflict.
    const std::vector<BadSettings> cases = {
        {"empty file", ""},
        {"binary bytes", binaryBytes()},
        {"sixteen of seventeen records",
         settingsRecords({"0", "1", "1", "1", "6", "5", "0", "1", "1", "6", "5", "1", "1", "0", "0", "0"})},
        {"65 536 blank records", std::string(65536 * 5, '\r')},
        {"RoI 1 beyond the right edge", file({"1", "1", "1", "7", "5"}, whole)},
        {"RoI 1 beyond the top", file({"1", "1", "1", "6", "6"}, whole)},
        {"RoI 1 at column 0", file({"1", "0", "1", "6", "5"}, whole)},
        {"RoI 1 at a negative row", file({"1", "1", "-1", "6", "5"}, whole)},
        {"RoI 1 reversed in X", file({"1", "5", "1", "2", "5"}, whole)},
        {"RoI 1 reversed in Y", file({"1", "1", "4", "6", "2"}, whole)},
        {"RoI 1 reversed while off", file({"0", "5", "1", "2", "5"}, whole)},
        {"RoI 2 outside the image while off", file(whole, {"0", "1", "1", "6", "32767"})},
        {"RoI 2 of another width", file({"1", "1", "1", "3", "2"}, {"1", "1", "3", "4", "4"})},
        {"RoI 2 overlapping RoI 1's rows", file({"1", "1", "1", "6", "3"}, {"1", "1", "2", "6", "4"})},
        {"bound beyond 16 bits", file({"1", "1", "1", "65542", "5"}, whole)},
        {"bound with a fraction", file({"1", "1", "1", "6.0", "5"}, whole)},
        {"threshold NaN", file(whole, whole, "1", "NaN")},
        {"threshold beyond 32 bits", file(whole, whole, "1", "-2147483649")},
    };
    loadIntImage(*session, 6, 5, [](int x, int y) { return x + 10 * y; }, 16);
    const RoiState before = session->roi;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = settingsFile(c.bytes);
        EXPECT_FALSE(readAnalysisSettings(*session, path));
        EXPECT_EQ(messages(), only(kReadAnalysisSettings));
        const RoiState& roi = session->roi;
        EXPECT_EQ(roi.roi1.on, before.roi1.on);
        EXPECT_EQ(roi.roi1.maxX, before.roi1.maxX);
        EXPECT_EQ(roi.roi1.minY, before.roi1.minY);
        EXPECT_EQ(roi.roi2.maxY, before.roi2.maxY);
        // The last two rows carry a lower flag of 1 ahead of the bad text, so this catches a
        // reader that switches the threshold on before it has parsed the value.
        EXPECT_FALSE(session->analysis.dataThresholds.lowerOn);
    }
    // The good file the cases start from, followed by 65 519 more records.
    EXPECT_TRUE(readAnalysisSettings(*session, settingsFile(file(whole, whole, "1", "12") + manyRecords("0"))));
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(session->roi.roi1.on);
    EXPECT_EQ(session->analysis.dataThresholds.lowerInt, 12);
}

TEST_F(BadSettingsTest, AFolderOrAPipeInPlaceOfASettingsFileIsRefused) {
    // ASSERT ends the test if the pipe cannot be made, since the second path would then name
    // nothing and its refusals would say nothing about pipes. No writer ever opens it, so a
    // blocked reader would hang.
    ASSERT_EQ(::mkfifo(image("pipe").c_str(), 0600), 0);  // opening it to read would block
    for (const std::string& path : {images.string(), image("pipe")}) {
        SCOPED_TRACE(path);
        sink.messages.clear();
        EXPECT_FALSE(readInitialValues(*session, path));
        EXPECT_FALSE(readDisplaySettings(*session, path));
        EXPECT_FALSE(readAnalysisSettings(*session, path));
        // The sink is cleared once per path, so the list must hold one message from each reader,
        // in call order.
        EXPECT_EQ(messages(), (std::vector<std::string>{std::string(kReadInitialValues),
                                                        std::string(kReadDisplaySettings),
                                                        std::string(kReadAnalysisSettings)}));
    }
}

}  // namespace
}  // namespace quorvix::testing
