// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Reading SpecCal.txt: the character scan, the comma count, the numeric fields and
// the wavelength of every column.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CoreTestFixture.h"
#include "CoreMessages.h"
#include "ReadCalibration.h"
#include "SwapOnLook.h"

namespace quorvix::testing {
namespace {

class CalibrationTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        session->image.width = 1024;
        session->image.height = 8;
    }
    std::string calFile() const { return (images / "SpecCal.txt").string(); }
    const Calibration& cal() const { return session->calibration; }
};

TEST_F(CalibrationTest, ValidFirstLines) {
    struct Case {
        std::string content;
        float c0;
        std::array<float, 4> a;
        int column;
        float wavelength;
    };
    const Case cases[] = {
        {"400,0.5", 400, {0.5f, 0, 0, 0}, 1, 400.5f},
        {"400,0.5", 400, {0.5f, 0, 0, 0}, 1024, 912.0f},
        {"1,2,3,4,5", 1, {2, 3, 4, 5}, 2, 129.0f},  // 1 + 2*2 + 3*4 + 4*8 + 5*16
        {"400,0.5\r\nabc,def\r\n\x01\x02", 400, {0.5f, 0, 0, 0}, 2, 401.0f},
        {" 400 , +0.5 ", 400, {0.5f, 0, 0, 0}, 2, 401.0f},
        {"1E+2,-1.5E-1", 100, {-0.15f, 0, 0, 0}, 10, 98.5f},
        // Evaluated in double precision, stored as float32.
        {"0,0,0,0,1", 0, {0, 0, 0, 1}, 1000, 1.0e12f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        convtest::writeText(calFile(), c.content);
        readCalibration(*session, calFile());
        EXPECT_TRUE(messages().empty());
        ASSERT_TRUE(cal().available);
        EXPECT_TRUE(session->roi.xUnitsWavelength);
        EXPECT_EQ(cal().c0, c.c0);
        EXPECT_EQ(cal().a, c.a);
        EXPECT_EQ(cal().wavelength[static_cast<std::size_t>(c.column - 1)], c.wavelength);
    }
}

TEST_F(CalibrationTest, RefusedFirstLines) {
    struct Case {
        std::string content;
        std::string_view message;  // empty: refused without a message
    };
    const Case cases[] = {
        {"1,2,3,4,5,6", msg::kCalibrationCommas},
        {"400", msg::kCalibrationCommas},
        {"400\r\n,0.5", msg::kCalibrationCommas},  // commas after the first line do not count
        {"400,5e-1", msg::kCalibrationCharacters},
        {"400,0.5\n", msg::kCalibrationCharacters},  // LF alone is not a line end here
        {"400;0.5", msg::kCalibrationCharacters},
        {"\x89PNG\r\n", msg::kCalibrationCharacters},
        {"400,,0.5", msg::kCalibrationNotNumeric},
        {"400,1..5", msg::kCalibrationNotNumeric},
        {"4 00,1", msg::kCalibrationNotNumeric},
        {"E,1", msg::kCalibrationNotNumeric},
        {"400,1,", msg::kCalibrationNotNumeric},
        {"1E+39,1", msg::kCalibrationNotNumeric},  // beyond float32
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        // Every read starts from a clean slate, even after a good calibration.
        convtest::writeText(calFile(), "1,1");
        readCalibration(*session, calFile());
        ASSERT_TRUE(cal().available);
        sink.messages.clear();

        convtest::writeText(calFile(), c.content);
        readCalibration(*session, calFile());
        if (c.message.empty())
            EXPECT_TRUE(messages().empty());
        else
            EXPECT_EQ(messages(), std::vector<std::string>{std::string(c.message)});
        EXPECT_FALSE(cal().available);
        EXPECT_FALSE(session->roi.xUnitsWavelength);
    }
}

TEST_F(CalibrationTest, MissingOrUnreadableFileIsSilent) {
    const std::string longLine(kMaxCalibrationLineBytes + 1, '1');
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        fs::remove_all(calFile());
        if (variant == 1) fs::create_directory(calFile());
        if (variant == 2) convtest::writeText(calFile(), longLine + ",1");  // never read in full
        session->calibration.available = true;
        session->calibration.c0 = 5;
        session->calibration.a = {9, 9, 9, 9};
        session->roi.xUnitsWavelength = true;
        readCalibration(*session, calFile());
        EXPECT_TRUE(messages().empty());
        EXPECT_FALSE(cal().available);
        EXPECT_FALSE(session->roi.xUnitsWavelength);
        EXPECT_EQ(cal().c0, 0.0f);
        EXPECT_EQ(cal().a, (std::array<float, 4>{1, 0, 0, 0}));
    }
}

// The file is opened once and checked as opened: a FIFO at the name, also one swapped in
// just after a look at the name, ends the read silently at once instead of waiting for
// a writer that never comes.
TEST_F(CalibrationTest, AFifoAtTheNameIsNotWaitedOn) {
    for (const bool swappedAfterLook : {false, true}) {
        SCOPED_TRACE(swappedAfterLook ? "swapped after a look" : "planted");
        fs::remove_all(calFile());
        convtest::writeText(calFile(), "400,0.5\r\n");
        if (!swappedAfterLook) {
            ASSERT_EQ(::mkfifo((calFile() + ".fifo").c_str(), 0600), 0);
            fs::rename(calFile() + ".fifo", calFile());
        }
        FifoAfterLook swap(calFile());
        session->calibration.available = true;
        EXPECT_TRUE(returnsWithoutWaitingOn(calFile(), [&] { readCalibration(*session, calFile()); }))
            << "the read waited on a FIFO";
        EXPECT_TRUE(messages().empty());
        // Without a look at the name first, the file read was SpecCal.txt itself.
        EXPECT_EQ(cal().available, swappedAfterLook && !swap.swapped());
    }
}

}  // namespace
}  // namespace quorvix::testing
