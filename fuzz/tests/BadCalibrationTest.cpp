// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Malformed calibration files: each gives exactly one of the three format messages, or
// none where the file counts as absent, and never a calibration.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ConverterTestSupport.h"
#include "CoreTestFixture.h"
#include "CoreMessages.h"
#include "ReadCalibration.h"
#include "TestImages.h"

namespace quorvix::testing {
namespace {

using namespace std::string_literals;

// Feeds malformed calibration text, and paths that are not regular files, to the calibration
// reader and checks the session and the messages afterwards. The table fixes which complaint wins
// when a line has several faults: characters first, then the number of commas, then the numbers
// themselves. The first test sets the session's calibration flags before each read, so it proves
// that a failed read clears them.
struct BadCalibration {
    std::string what;
    std::string bytes;
    std::optional<std::string_view> message;  // nothing: silently no calibration
};

// Entries with embedded NULs use the s suffix, since a plain literal would end at the NUL. The
// semicolon entry has no comma at all yet expects the character message, and the entry of commas
// alone expects the comma message although its fields are empty.
std::vector<BadCalibration> badCalibrationFiles() {
    const std::string_view chars = msg::kCalibrationCharacters;
    const std::string_view commas = msg::kCalibrationCommas;
    const std::string_view numeric = msg::kCalibrationNotNumeric;
    std::string binary;
    // 73 is odd, so i * 73 + 11 modulo 256 gives each byte value exactly once, in scattered order:
    // 11, 84, 157 and so on.
    for (int i = 0; i < 256; ++i) binary += static_cast<char>((i * 73 + 11) % 256);
    return {
        {"empty file", "", std::nullopt},
        {"binary bytes", binary, chars},
        {"NUL first", "\0"s + "400,0.5\r", chars},
        {"NUL inside the first line", "400\0,0.5\r"s, chars},
        {"tab separator", "400,\t0.5\r", chars},
        {"semicolon separator", "400;0.5\r", chars},
        {"lower-case exponent", "4e2,0.5\r", chars},
        {"NaN coefficient", "400,NaN\r", chars},
        {"infinite coefficient", "400,Inf\r", chars},
        {"LF ends no line", "400\n,0.5\r", chars},
        {"byte 0xFF", "400,0.5\xff\r", chars},
        {"line end only", "\r\n400,0.5\r\n", commas},
        {"single number", "400\r\n", commas},
        {"five commas", "1,2,3,4,5,6\r\n", commas},
        {"only commas", ",,,,,\r", commas},
        {"empty first field", ",0.5\r", numeric},
        {"empty last field", "400,\r", numeric},
        {"empty middle field", "400,,0.5\r", numeric},
        {"two decimal points", "4..0,0.5\r", numeric},
        {"exponent without digits", "400,1E\r", numeric},
        {"sign alone", "-,0.5\r", numeric},
        {"double sign", "+-400,0.5\r", numeric},
        {"space inside a number", "4 00,0.5\r", numeric},
        {"beyond single precision", "400,3.5E+38\r", numeric},
        {"beyond double precision", "1E+400,0.5\r", numeric},
        {"first line longer than the read limit", "400,0.5" + std::string(70000, ' '), std::nullopt},
    };
}

class BadCalibrationTest : public CoreTest {};

TEST_F(BadCalibrationTest, EveryMalformedFileGetsItsMessageAndNoCalibration) {
    loadIntImage(*session, 10, 2, [](int x, int y) { return x + y; });
    const std::string path = image("SpecCal.txt");
    for (const auto& c : badCalibrationFiles()) {
        SCOPED_TRACE(c.what);
        convtest::writeText(path, c.bytes);
        // Both flags start as true, as after an earlier successful read; otherwise the checks
        // below would pass even if the reader left them alone.
        session->calibration.available = true;
        session->roi.xUnitsWavelength = true;
        sink.messages.clear();
        readCalibration(*session, path);
        EXPECT_FALSE(session->calibration.available);
        EXPECT_FALSE(session->roi.xUnitsWavelength);
        // An entry without a message must stay silent, which is how an absent file behaves.
        if (c.message)
            EXPECT_EQ(messages(), std::vector<std::string>{std::string(*c.message)});
        else
            EXPECT_TRUE(messages().empty());
    }
}

TEST_F(BadCalibrationTest, AFolderAPipeOrADeviceInPlaceOfTheFileIsNoCalibration) {
    std::filesystem::create_directory(image("SpecCal.txt"));
    ASSERT_EQ(::mkfifo(image("pipe").c_str(), 0600), 0);  // opening it to read would block
    // /dev/zero has neither a line end nor an end of file, so a reader waiting for either would
    // never return.
    for (const std::string& path : {image("SpecCal.txt"), image("pipe"), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        readCalibration(*session, path);
        EXPECT_FALSE(session->calibration.available);
        EXPECT_TRUE(messages().empty());
    }
}

}  // namespace
}  // namespace quorvix::testing
