// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

#include "ConverterTestSupport.h"
#include "PolynomialFit.h"
#include "ReadCalibration.h"
#include "Session.h"
#include "SpecCalFile.h"

namespace quorvix {
namespace {

// Checks the calibration file from both ends: the exact text written for a fit, and the values the
// reader takes back from it. fitOf builds a fit from coefficients and degree alone, leaving
// residuals and rms at their defaults, so the tests need no fitting. The file tests each work in
// their own temporary folder, and the backup test depends on saving twice in a row there.
CalibrationFit fitOf(std::array<float, 5> coefficients, int degree) {
    CalibrationFit fit;
    fit.degree = degree;
    fit.coefficients = coefficients;
    return fit;
}

TEST(SpecCalFile, WritesTheFirstLineTheReaderExpects) {
    const CalibrationFit fit = fitOf({400.5f, 0.25f, -0.0009765625f, 0, 0}, 2);
    // The degree decides how many numbers are written: three for degree 2, two for degree 1,
    // without the unused zeros. An empty note adds no second line.
    EXPECT_EQ(specCalText(fit, "made by a test"), "4.00500000E+02,2.50000000E-01,-9.76562500E-04\r\nmade by a test\r\n");
    EXPECT_EQ(specCalText(fitOf({1, 2, 0, 0, 0}, 1), ""), "1.00000000E+00,2.00000000E+00\r\n");
}

// Whatever the coefficients, the program reads back the very floats that were fitted,
// and the wavelength of each column is the one the fit promised.
TEST(SpecCalFile, ReadsBackBitForBit) {
    convtest::TempDir dir;
    // Nine significant digits, as the file holds, are enough to bring any float32 back exactly,
    // hence the exact comparisons below.
    const std::array<float, 5> coefficients{531.123456f, 0.0934567891f, -1.23456789e-6f, 4.56789e-11f, -7.891e-15f};
    const CalibrationFit fit = fitOf(coefficients, 4);
    ASSERT_FALSE(refusalOf(writeSpecCal(dir.path().string(), fit, "note")));
    RecordingErrorSink sink;
    auto session = std::make_unique<Session>(sink);
    session->image.width = 2048;
    readCalibration(*session, dir.file("SpecCal.txt"));
    EXPECT_TRUE(sink.messages.empty());
    ASSERT_TRUE(session->calibration.available);
    EXPECT_EQ(session->calibration.c0, coefficients[0]);
    // The constant term is kept apart in c0, so a[k] holds coefficient k + 1.
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(session->calibration.a[k], coefficients[k + 1]);
    for (int x : {1, 1000, 2048}) EXPECT_EQ(session->calibration.wavelength[static_cast<std::size_t>(x - 1)], wavelengthAt(coefficients, x));
}

TEST(SpecCalFile, KeepsThePreviousFileAsBackup) {
    convtest::TempDir dir;
    // With a trailing slash here and without one in the other tests: both forms must lead to the
    // same file.
    const std::string folder = dir.path().string() + "/";
    ASSERT_FALSE(refusalOf(writeSpecCal(folder, fitOf({400, 0.5f, 0, 0, 0}, 1), "")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("SpecCal.txt.bak")));
    ASSERT_FALSE(refusalOf(writeSpecCal(folder, fitOf({410, 0.5f, 0, 0, 0}, 1), "")));
    EXPECT_EQ(convtest::readText(dir.file("SpecCal.txt.bak")), "4.00000000E+02,5.00000000E-01\r\n");
    EXPECT_EQ(convtest::readText(dir.file("SpecCal.txt")), "4.10000000E+02,5.00000000E-01\r\n");
}

TEST(SpecCalFile, ReportsAFolderItCannotWriteAndLeavesTheOldFile) {
    convtest::TempDir dir;
    const auto written = writeSpecCal(dir.file("no-such-folder"), fitOf({400, 0.5f, 0, 0, 0}, 1), "");
    const Refusal* missing = refusalOf(written);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->reason,
              "Error - cannot write the calibration file (" + dir.file("no-such-folder/SpecCal.txt") + ")");
    // Root is not bound by the folder's mode, so the write below would succeed; the missing-folder
    // check above has run by then.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
    ASSERT_FALSE(refusalOf(writeSpecCal(dir.path().string(), fitOf({400, 0.5f, 0, 0, 0}, 1), "")));
    ::chmod(dir.path().c_str(), 0500);
    // Mode 0500 forbids creating or renaming files in the folder. EXPECT, not ASSERT, lets a
    // failure still reach the line that restores the mode, without which the folder could not be
    // emptied.
    EXPECT_TRUE(refusalOf(writeSpecCal(dir.path().string(), fitOf({410, 0.5f, 0, 0, 0}, 1), "")));
    ::chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(convtest::readText(dir.file("SpecCal.txt")), "4.00000000E+02,5.00000000E-01\r\n");
}

}  // namespace
}  // namespace quorvix
