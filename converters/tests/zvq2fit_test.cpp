// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Black-box tests of zvq2fit: the built program runs on ZVQ fixtures in a private
// folder and the FITS file it writes is read back here with CFITSIO.
#include <fitsio.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ConverterTestSupport.h"
#include "ErrorMessageTable.h"
#include "ZvqHeader.h"

namespace {

using namespace convtest;
using zvq::HeaderSpelling;

std::string header(HeaderSpelling spelling, int type, int width, int height, const std::string& lo,
                   const std::string& hi) {
    return zvq::formatHeader(spelling, std::to_string(type), std::to_string(width), std::to_string(height), lo, hi);
}

std::string intHeader(int width, int height, int lo, int hi, HeaderSpelling spelling = HeaderSpelling::ConverterCR) {
    return header(spelling, 8, width, height, std::to_string(lo), std::to_string(hi));
}

// The same header with its first eight characters replaced.
std::string withMagic(std::string headerText, const std::string& magic) {
    headerText.replace(0, 8, magic);
    return headerText;
}

struct Fits {
    int hdus = 0;
    int bitpix = 0;
    int naxis = 0;
    long naxis1 = 0;
    long naxis2 = 0;
    std::optional<double> bzero;
    std::vector<double> values;  // physical values (BZERO applied), in file order
};

// Reads the file as CFITSIO sees it, taking the name literally.
Fits readFits(const std::string& path) {
    Fits fits;
    fitsfile* file = nullptr;
    int status = 0;
    if (fits_open_diskfile(&file, path.c_str(), READONLY, &status) != 0) {
        ADD_FAILURE() << "cannot open " << path << " as FITS, status " << status;
        return fits;
    }
    fits_get_num_hdus(file, &fits.hdus, &status);
    fits_read_key(file, TINT, "BITPIX", &fits.bitpix, nullptr, &status);
    fits_read_key(file, TINT, "NAXIS", &fits.naxis, nullptr, &status);
    fits_read_key(file, TLONG, "NAXIS1", &fits.naxis1, nullptr, &status);
    fits_read_key(file, TLONG, "NAXIS2", &fits.naxis2, nullptr, &status);
    EXPECT_EQ(status, 0);
    double bzero = 0;
    int keyStatus = 0;
    if (fits_read_key(file, TDOUBLE, "BZERO", &bzero, nullptr, &keyStatus) == 0) fits.bzero = bzero;
    fits.values.resize(static_cast<std::size_t>(fits.naxis1 * fits.naxis2));
    int anyNull = 0;
    fits_read_img(file, TDOUBLE, 1, static_cast<LONGLONG>(fits.values.size()), nullptr, fits.values.data(),
                  &anyNull, &status);
    EXPECT_EQ(status, 0);
    fits_close_file(file, &status);
    return fits;
}

bool isFitsFile(const std::string& path) {
    const std::vector<std::uint8_t> bytes = readBytes(path);
    return bytes.size() >= 2880 && bytes.size() % 2880 == 0 && std::string(bytes.begin(), bytes.begin() + 9) == "SIMPLE  =";
}

// Converts in the standard-error mode and returns the exit code.
int convert(const TempDir& dir, const std::vector<std::uint8_t>& zvqFile, const std::string& outName = "out.fits") {
    writeBytes(dir.file("in.zvq"), zvqFile);
    RunResult run = runProgram("zvq2fit", {dir.file("in.zvq"), dir.file(outName)});
    EXPECT_EQ(run.errorText, run.exitCode == 0 ? "" : std::string(zvq::errorMessage(run.exitCode)) + "\n\n");
    return run.exitCode;
}

std::vector<double> asDoubles(const std::vector<std::int32_t>& values) { return {values.begin(), values.end()}; }

TEST(Zvq2Fit, ImageTypeIsTheSmallestThatHoldsTheData) {
    // A 3 x 2 image; FITS and ZVQ both store the bottom row first, so the values come
    // back in the same order and pixel (1,1) is the first ZVQ value.
    struct Case {
        const char* name;
        int lo, hi;
        std::vector<std::int32_t> pixels;
        int bitpix;
        std::optional<double> bzero;
    };
    const Case cases[] = {
        {"bytes", 0, 255, {0, 1, 2, 253, 254, 255}, 8, std::nullopt},
        {"signed 16 bit", -5, 300, {-5, 0, 300, 1, 2, 3}, 16, std::nullopt},
        {"signed 16 bit limits", -32768, 32767, {-32768, 32767, 0, 1, -1, 2}, 16, std::nullopt},
        {"unsigned 16 bit", 0, 60000, {60000, 0, 1, 32768, 32767, 65535 - 5535}, 16, 32768.0},
        {"unsigned 16 bit limit", 0, 65535, {0, 65535, 1, 2, 3, 4}, 16, 32768.0},
        {"32 bit", 0, 100000, {100000, 0, 1, 2, 3, 4}, 32, std::nullopt},
        {"32 bit negative", -100000, 5, {-100000, 5, 0, 1, 2, 3}, 32, std::nullopt},
        {"32 bit extremes", INT32_MIN, INT32_MAX, {INT32_MIN, INT32_MAX, 0, -1, 1, 7}, 32, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_EQ(convert(dir, makeZvq(intHeader(3, 2, c.lo, c.hi), c.pixels)), 0);
        Fits fits = readFits(dir.file("out.fits"));
        EXPECT_EQ(fits.hdus, 1);
        EXPECT_EQ(fits.naxis, 2);
        EXPECT_EQ(fits.naxis1, 3);
        EXPECT_EQ(fits.naxis2, 2);
        EXPECT_EQ(fits.bitpix, c.bitpix);
        EXPECT_EQ(fits.bzero, c.bzero);
        EXPECT_EQ(fits.values, asDoubles(c.pixels));
    }
}

TEST(Zvq2Fit, ImagesTallerThanABandArriveWholeAndInOrder) {
    // The converter reads 64 Ki values at a time (65 rows of 1000 here): three bands,
    // the last short. The top band holds the value that makes the type unsigned 16 bit.
    const int width = 1000, height = 140;
    std::vector<std::int32_t> pixels;
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) pixels.push_back(row == height - 1 && x == 3 ? 65535 : row * 300 + x % 300);
    TempDir dir;
    ASSERT_EQ(convert(dir, makeZvq(intHeader(width, height, 0, 255), pixels)), 0);
    const Fits fits = readFits(dir.file("out.fits"));
    EXPECT_EQ(fits.bitpix, 16);
    EXPECT_EQ(fits.bzero, 32768.0);
    EXPECT_EQ(fits.values, asDoubles(pixels));
}

TEST(Zvq2Fit, FloatDataIsWrittenAsSinglePrecision) {
    const std::vector<float> pixels{-0.5f, 2500.0f, 1.25f, -1e-20f, 3.4e38f, 0.0f};
    TempDir dir;
    ASSERT_EQ(convert(dir, makeZvqFloat(header(HeaderSpelling::ConverterCR, -32, 2, 3, "-0.5", "3.4E+38"), pixels)), 0);
    Fits fits = readFits(dir.file("out.fits"));
    EXPECT_EQ(fits.bitpix, -32);
    EXPECT_EQ(fits.naxis1, 2);
    EXPECT_EQ(fits.naxis2, 3);
    EXPECT_FALSE(fits.bzero.has_value());
    EXPECT_EQ(fits.values, std::vector<double>(pixels.begin(), pixels.end()));
}

TEST(Zvq2Fit, ValuesOutsideTheHeaderRangeWidenTheImageType) {
    // The header claims 0..255; the data do not fit a byte, and must come back unchanged.
    struct Case {
        const char* name;
        std::vector<std::int32_t> pixels;
        int bitpix;
    };
    const Case cases[] = {
        {"above 255", {300, 0}, 16},
        {"below 0", {-2, 255}, 16},
        {"far outside", {70000, -1}, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ASSERT_EQ(convert(dir, makeZvq(intHeader(2, 1, 0, 255), c.pixels)), 0);
        Fits fits = readFits(dir.file("out.fits"));
        EXPECT_EQ(fits.bitpix, c.bitpix);
        EXPECT_EQ(fits.values, asDoubles(c.pixels));
    }
}

TEST(Zvq2Fit, BothHeaderSpellingsAndAnyVersionGiveTheSameFile) {
    const std::vector<std::int32_t> pixels{1, 2, 3, 4, 5, 6};
    const std::string v999 = withMagic(intHeader(3, 2, 1, 6), "ZVQ V999");
    TempDir dir;
    ASSERT_EQ(convert(dir, makeZvq(intHeader(3, 2, 1, 6), pixels), "cr.fits"), 0);
    ASSERT_EQ(convert(dir, makeZvq(intHeader(3, 2, 1, 6, HeaderSpelling::ProgramCRCRLF), pixels), "crlf.fits"), 0);
    ASSERT_EQ(convert(dir, makeZvq(v999, pixels), "v999.fits"), 0);
    EXPECT_EQ(readFits(dir.file("cr.fits")).values, asDoubles(pixels));
    EXPECT_EQ(readBytes(dir.file("crlf.fits")), readBytes(dir.file("cr.fits")));
    EXPECT_EQ(readBytes(dir.file("v999.fits")), readBytes(dir.file("cr.fits")));
}

// Makes the process's current folder dir for its lifetime; the converter inherits it.
class InFolder {
public:
    explicit InFolder(const fs::path& dir) : saved_(fs::current_path()) { fs::current_path(dir); }
    ~InFolder() { fs::current_path(saved_); }

private:
    fs::path saved_;
};

TEST(Zvq2Fit, OutputNameIsTakenLiterally) {
    // Names that CFITSIO's extended file-name syntax would read as an HDU, a filter, a
    // template, a memory file, a clobber mark or compression; each must become exactly
    // that file. Relative names also check that nothing is stripped from the front.
    const std::vector<std::int32_t> pixels{1, 2, 3, 4};
    const std::string names[] = {"out.fits[1]", "out.fits[compress]", "out.fits[col x=1]", "in(t).fits",
                                 "mem://x.fits", "!bang.fits", " lead.fits", "~tilde.fits", "x.fits.gz",
                                 "stdout"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        TempDir dir;
        fs::create_directory(dir.path() / "mem:");
        writeBytes(dir.file("in.zvq"), makeZvq(intHeader(2, 2, 1, 4), pixels));
        RunResult run;
        {
            InFolder here(dir.path());
            run = runProgram("zvq2fit", {"in.zvq", name});
        }
        ASSERT_EQ(run.exitCode, 0) << run.errorText;
        ASSERT_TRUE(fs::is_regular_file(dir.path() / name));
        EXPECT_TRUE(isFitsFile(dir.file(name)));
        EXPECT_EQ(readFits(dir.file(name)).values, asDoubles(pixels));
        int entries = 0;
        for (const auto& entry : fs::recursive_directory_iterator(dir.path())) entries += entry.is_regular_file();
        EXPECT_EQ(entries, 2) << "only the input and the output";
    }
    // An absolute name with brackets as well.
    TempDir dir;
    ASSERT_EQ(convert(dir, makeZvq(intHeader(2, 2, 1, 4), pixels), "abs.fits[2][bitpix=16]"), 0);
    EXPECT_TRUE(isFitsFile(dir.file("abs.fits[2][bitpix=16]")));
}

TEST(Zvq2Fit, BadInputIsRefusedBeforeTheOutputIsTouched) {
    const std::vector<std::int32_t> six{1, 2, 3, 4, 5, 6};
    std::vector<std::uint8_t> shortFile = makeZvq(intHeader(3, 2, 1, 6), six);
    shortFile.pop_back();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> zvq;
        int code;
    };
    const Case cases[] = {
        {"width not a number", makeZvq(zvq::formatHeader(HeaderSpelling::ConverterCR, "8", "3x", "2", "1", "6"), six), zvq::kZvqReadParameters},
        {"zero height", makeZvq(intHeader(3, 0, 1, 6), six), zvq::kZvqReadParameters},
        {"negative width", makeZvq(intHeader(-3, 2, 1, 6), six), zvq::kZvqReadParameters},
        {"other magic", makeZvq(withMagic(intHeader(3, 2, 1, 6), "ZVQ X000"), six), zvq::kZvqReadParameters},
        {"header cut short", makeZvq("ZVQ V000\r 8\r 3\r 2\r 1\r", {}), zvq::kZvqReadParameters},
        {"pixel block one byte short", shortFile, zvq::kZvqReadImage},
        {"huge size, no pixels", makeZvq(intHeader(2000000000, 2000000000, 0, 1), {}), zvq::kZvqReadImage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeText(dir.file("out.fits"), "previous");
        EXPECT_EQ(convert(dir, c.zvq), c.code);
        EXPECT_EQ(readText(dir.file("out.fits")), "previous");
    }
}

TEST(Zvq2Fit, OutputProblems) {
    const std::vector<std::uint8_t> image = makeZvq(intHeader(3, 2, 1, 6), {1, 2, 3, 4, 5, 6});
    TempDir dir;
    writeBytes(dir.file("in.zvq"), image);

    EXPECT_EQ(runProgram("zvq2fit", {dir.file("none.zvq"), dir.file("out.fits")}).exitCode, zvq::kZvqOpenInput);
    EXPECT_EQ(runProgram("zvq2fit", {dir.file("in.zvq"), dir.file("no/out.fits")}).exitCode, zvq::kFitsCreateFile);
    // Output naming the input (directly or through a link) would destroy it.
    fs::create_symlink(dir.file("in.zvq"), dir.file("link.fits"));
    EXPECT_EQ(runProgram("zvq2fit", {dir.file("in.zvq"), dir.file("in.zvq")}).exitCode, zvq::kFitsCreateFile);
    EXPECT_EQ(runProgram("zvq2fit", {dir.file("in.zvq"), dir.file("link.fits")}).exitCode, zvq::kFitsCreateFile);
    EXPECT_EQ(readBytes(dir.file("in.zvq")), image);

    // An existing file, even a longer one, is replaced.
    writeBytes(dir.file("out.fits"), std::vector<std::uint8_t>(10000, 0x55));
    ASSERT_EQ(runProgram("zvq2fit", {dir.file("in.zvq"), dir.file("out.fits")}).exitCode, 0);
    EXPECT_EQ(readBytes(dir.file("out.fits")).size(), 2u * 2880u);
    EXPECT_EQ(readFits(dir.file("out.fits")).values, asDoubles({1, 2, 3, 4, 5, 6}));
}

// Runs zvq2fit with the file size limited, so writing fails after the given number of bytes.
int convertWithSizeLimit(const TempDir& dir, rlim_t limit) {
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);  // inherited: the write fails instead of killing it
    struct rlimit small = saved;
    small.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &small);
    int code = runProgram("zvq2fit", {dir.file("in.zvq"), dir.file("out.fits")}).exitCode;
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);
    return code;
}

TEST(Zvq2Fit, WriteFailuresAreReportedAndLeaveNoPartialOutput) {
    // Where the failure shows (while writing the pixels or while closing) depends on
    // CFITSIO's buffering; either way the run fails and nothing is left behind.
    struct Case {
        const char* name;
        int width, height;
        rlim_t limit;
    };
    const Case cases[] = {
        {"large image, header fits", 300, 300, 6000},
        {"small image, nothing fits", 3, 2, 1000},
        // The last 1664 bytes fail in the final flush, which CFITSIO itself does not report.
        {"small image, last record cut", 3, 2, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const int count = c.width * c.height;
        std::vector<std::int32_t> pixels(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) pixels[static_cast<std::size_t>(i)] = i;
        writeBytes(dir.file("in.zvq"), makeZvq(intHeader(c.width, c.height, 0, count - 1), pixels));
        const int code = convertWithSizeLimit(dir, c.limit);
        EXPECT_TRUE(code == zvq::kFitsWriteImage || code == zvq::kFitsCloseOutput) << code;
        EXPECT_FALSE(fs::exists(dir.file("out.fits")));
    }
}

}  // namespace
