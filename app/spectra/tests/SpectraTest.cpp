// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Spectrum products against synthetic truths: FITS written and read back through
// CFITSIO, resampling, metadata rules, the comparison shift and line measurement.
#include <fitsio.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "LineMeasure.h"
#include "Spectrum.h"
#include "SpectrumFits.h"
#include "TestImages.h"

namespace quorvix::spectra {
namespace {

// Checks the spectrum code against spectra whose lines, continuum and dispersion are known
// exactly. synthetic builds these from Line values on the dispersionAt axis, and the resampling,
// comparison and measurement tests compare results with the numbers put in. The file tests write
// into a folder from tempFolder, read back through the code under test, and use fitsKey to inspect
// headers directly with CFITSIO. Tolerances on line positions are fractions of the mean step, so
// they read as pixels.
struct Line {
    double centre, sigma, depth;  // depth > 0 absorption, < 0 emission; centre, sigma in nm
};

// The step grows from about 0.20 to 0.24 nm over 1000 columns, spanning about 400.2 to 620 nm. The
// uneven grid gives resampling real work, and test lines must lie inside that span.
double dispersionAt(double x) { return 400.0 + 0.2 * x + 2e-5 * x * x; }

// A calibrated spectrum of columns 1..n with a gently curved dispersion, a sloping
// continuum and Gaussian lines multiplying it.
Spectrum synthetic(const std::vector<Line>& lines, int n = 1000, double shiftNm = 0) {
    // shiftNm moves only the lines, toward longer wavelengths when positive; axis and continuum
    // stay put. At 450 nm the continuum is 1010, so a line of depth 0.4 has a flux of 606 at its
    // centre.
    Spectrum s;
    s.calibrated = true;
    for (int x = 1; x <= n; ++x) {
        const double w = dispersionAt(x);
        double f = 1000.0 + 0.2 * (w - 400.0);
        double profile = 1;
        for (const Line& l : lines) {
            const double u = (w - l.centre - shiftNm) / l.sigma;
            profile -= l.depth * std::exp(-0.5 * u * u);
        }
        s.axis.push_back(w);
        s.flux.push_back(f * profile);
    }
    return s;
}

// Weights each pair by its own step, so integrals on uneven and even grids can be compared
// directly.
double trapezoid(const Spectrum& s) {
    double sum = 0;
    for (std::size_t i = 1; i < s.axis.size(); ++i)
        sum += 0.5 * (s.flux[i] + s.flux[i - 1]) * (s.axis[i] - s.axis[i - 1]);
    return sum;
}

std::string tempFolder() {
    // mkdtemp replaces the six X in place, hence the writable string. An empty result means
    // failure, and the caller removes the folder.
    std::string pattern = (std::filesystem::temp_directory_path() / "spectraXXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

std::string fitsKey(const std::string& path, int hdu, const char* key) {
    fitsfile* f = nullptr;
    // CFITSIO calls do nothing once status is set, so one check at the end covers open, move and
    // read. Closing uses its own status to leave that outcome untouched. HDU numbers start at 1.
    int status = 0, type = 0;
    char value[FLEN_VALUE] = {};
    fits_open_diskfile(&f, path.c_str(), READONLY, &status);
    fits_movabs_hdu(f, hdu, &type, &status);
    fits_read_key(f, TSTRING, key, value, nullptr, &status);
    int ignored = 0;
    fits_close_file(f, &ignored);
    return status == 0 ? value : "<missing>";
}

TEST(SpectrumResample, KeepsIntegratedFluxAndLineCentres) {
    const std::vector<Line> lines{{450.0, 0.5, 0.4}, {520.0, 0.8, -0.6}, {600.0, 0.45, 0.3}};
    const Spectrum s = synthetic(lines);
    const Spectrum even = resampleEven(s);
    ASSERT_EQ(even.axis.size(), s.axis.size());
    EXPECT_NEAR(trapezoid(even) / trapezoid(s), 1.0, 1e-3);
    // About 219.8 nm over 999 steps is 0.22 nm, so the limit of 0.02 step below allows a centroid
    // to move by about 0.0044 nm.
    const double step = meanStep(s);
    for (const Line& l : lines) {
        const auto before = measureLine(s, l.centre - 6 * l.sigma, l.centre + 6 * l.sigma);
        const auto after = measureLine(even, l.centre - 6 * l.sigma, l.centre + 6 * l.sigma);
        ASSERT_TRUE(before && after);
        EXPECT_LT(std::abs(after->centroidGauss - before->centroidGauss) / step, 0.02) << l.centre;
    }
}

TEST(SpectrumFitsWriter, BothFormsReadBackThroughCfitsio) {
    const std::string dir = tempFolder();
    ASSERT_FALSE(dir.empty());
    RecordingErrorSink sink;
    struct Case {
        FitsForm form;
        bool calibrated, mean, angstrom;
        FitsForm written;
    };
    // The last case asks for the linear form without a calibration: it must fall back to native
    // and report that in exactly one message.
    const Case cases[] = {
        {FitsForm::Native, true, true, false, FitsForm::Native},
        {FitsForm::Native, false, false, false, FitsForm::Native},
        {FitsForm::Linear, true, false, false, FitsForm::Linear},
        {FitsForm::Linear, true, true, true, FitsForm::Linear},
        {FitsForm::Linear, false, true, false, FitsForm::Native},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(k);
        // The projection of a session: RoI 1 over columns 11..410.
        auto session = testing::makeSession(sink);
        // Both ends are included, so columns 11 to 410 give 400 points.
        session->roi.roi1 = RoiRect{true, 11, 1, 410, 10};
        session->calibration.available = c.calibrated;
        for (int x = 1; x <= 500; ++x) {
            // The wavelength array starts with column 1 at index 0, while the projections hold
            // column x at index x. Neighbouring columns differ through x % 7, so a spectrum read
            // one column off would fail. The added third is not exact in float, which exposes the
            // narrowing to float32.
            session->calibration.wavelength[static_cast<std::size_t>(x - 1)] = static_cast<float>(dispersionAt(x));
            session->xProjection.mean[static_cast<std::size_t>(x)] = 100 + x % 7 + 1.0 / 3;
            session->xProjection.sum[static_cast<std::size_t>(x)] = 10 * (100 + x % 7 + 1.0 / 3);
        }
        const Spectrum s = spectrumFromSession(*session, c.mean);
        ASSERT_EQ(s.axis.size(), 400u);
        // Column 11 gives 100 + 4 + 1/3, or ten times that for the sum.
        EXPECT_DOUBLE_EQ(s.flux[0], (c.mean ? 1 : 10) * (100 + 11 % 7 + 1.0 / 3));
        const std::string path = dir + "/s" + std::to_string(k++) + ".fits";
        SpectrumMetadata meta;
        meta.object = "Vega";
        meta.dateObs = "2026-08-01T21:30:00";
        meta.exposure = 30;
        const WriteResult w = writeSpectrumFits(path, s, meta, {c.form, c.angstrom});
        ASSERT_TRUE(w.written);
        EXPECT_EQ(w.form, c.written);
        EXPECT_EQ(w.messages.size(), c.form != c.written ? 1u : 0u);
        const ReadResult r = readSpectrumFits(path);
        ASSERT_TRUE(r.spectrum) << r.problem;
        ASSERT_EQ(r.spectrum->axis.size(), s.axis.size());
        EXPECT_EQ(r.spectrum->calibrated, c.calibrated);
        EXPECT_EQ(fitsKey(path, 1, "OBJNAME"), "Vega");
        // Compared as text, so this fixes how the number is written, not just its value.
        EXPECT_EQ(fitsKey(path, 1, "BSS_VHEL"), "0.");
        if (c.written == FitsForm::Native) {
            EXPECT_EQ(fitsKey(path, 2, "TTYPE1"), c.calibrated ? "WAVELENGTH" : "PIXEL");
            EXPECT_EQ(fitsKey(path, 2, "TUNIT2"), "adu");
            for (std::size_t i = 0; i < s.axis.size(); ++i) {
                // The axis is stored as float64 and must return bit for bit; the flux is float32,
                // so the expected value is narrowed first.
                EXPECT_EQ(r.spectrum->axis[i], s.axis[i]);
                EXPECT_EQ(r.spectrum->flux[i], static_cast<float>(s.flux[i]));
            }
        } else {
            EXPECT_EQ(fitsKey(path, 1, "CTYPE1"), "Wavelength");
            EXPECT_EQ(fitsKey(path, 1, "CUNIT1"), c.angstrom ? "Angstrom" : "nm");
            // Resampling keeps the end points but moves those between, so only the ends and the
            // integral are compared. The Angstrom file must also come back in nm for this to hold.
            EXPECT_NEAR(r.spectrum->axis.front(), s.axis.front(), 1e-9);
            EXPECT_NEAR(r.spectrum->axis.back(), s.axis.back(), 1e-9);
            EXPECT_NEAR(trapezoid(*r.spectrum) / trapezoid(s), 1.0, 1e-3);
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(SpectrumMetadata, FieldsOverFortyCharactersOrNotAsciiAreCutOrLeftOut) {
    struct Case {
        std::string object;
        std::string expected;
        std::size_t messages;
    };
    const Case cases[] = {
        {std::string(40, 'a'), std::string(40, 'a'), 0},
        {std::string(41, 'b'), std::string(40, 'b'), 1},
        {"Caf\xc3\xa9", "", 1},
        {"tab\there", "", 1},
    };
    for (const Case& c : cases) {
        SpectrumMetadata meta;
        meta.object = c.object;
        // There is no month 13, so the date is emptied in every case and adds one message to those
        // for the object.
        meta.dateObs = "2026-13";
        const auto messages = sanitiseMetadata(meta);
        EXPECT_EQ(meta.object, c.expected);
        EXPECT_TRUE(meta.dateObs.empty());
        EXPECT_EQ(messages.size(), c.messages + 1);  // and the date
    }
}

TEST(SpectrumReaders, CsvAndOtherToolsLinearFits) {
    // 3, 4, 5 are consecutive whole numbers and are read as columns; the fractional 400.5 and
    // 400.7 below are read as nm.
    const ReadResult pixels = readSpectrumCsvText("3,1.5\r\n4,2\r\n5,-1\r\n");
    ASSERT_TRUE(pixels.spectrum);
    EXPECT_FALSE(pixels.spectrum->calibrated);
    const ReadResult nm = readSpectrumCsvText("400.5,1\r\n400.7,2\r\n");
    ASSERT_TRUE(nm.spectrum);
    EXPECT_TRUE(nm.spectrum->calibrated);
    // In turn: no data, a wrong separator, an extra field, a non-number, and nan, which number
    // parsers commonly accept but which must be refused here.
    for (const char* bad : {"", "1;2\r\n", "1,2,3\r\n", "1,x\r\n", "1,nan\r\n"})
        EXPECT_FALSE(readSpectrumCsvText(bad).spectrum) << bad;

    // Another tool's file: a primary 1-D image in Angstrom without CUNIT1, CRPIX1 = 3.
    const std::string dir = tempFolder();
    const std::string path = dir + "/other.fits";
    fitsfile* f = nullptr;
    int status = 0;
    long n = 5;
    fits_create_file(&f, path.c_str(), &status);
    fits_create_img(f, DOUBLE_IMG, 1, &n, &status);
    // The reference value belongs to point 3, so point 1 lies at 6563 - 2 * 0.5 = 6562 Angstrom,
    // or 656.2 nm, and point 5 at 656.4 nm.
    double crval = 6563, cdelt = 0.5, crpix = 3, data[5] = {1, 2, 3, 4, 5};
    fits_write_key(f, TDOUBLE, "CRVAL1", &crval, nullptr, &status);
    fits_write_key(f, TDOUBLE, "CDELT1", &cdelt, nullptr, &status);
    fits_write_key(f, TDOUBLE, "CRPIX1", &crpix, nullptr, &status);
    fits_write_img(f, TDOUBLE, 1, n, data, &status);
    fits_close_file(f, &status);
    ASSERT_EQ(status, 0);
    const ReadResult r = readSpectrum(path);
    ASSERT_TRUE(r.spectrum) << r.problem;
    EXPECT_TRUE(r.spectrum->calibrated);
    EXPECT_NEAR(r.spectrum->axis[0], 656.2, 1e-12);
    EXPECT_NEAR(r.spectrum->axis[4], 656.4, 1e-12);
    EXPECT_EQ(r.spectrum->flux[4], 5);
    std::filesystem::remove_all(dir);
}

TEST(SpectrumComparison, CrossCorrelationShiftWithinFiveHundredthsOfAPixel) {
    const std::vector<Line> lines{{430.0, 0.6, 0.5}, {486.1, 0.9, 0.4}, {560.0, 0.5, 0.3}, {610.0, 0.7, -0.5}};
    const Spectrum a = synthetic(lines);
    const double step = meanStep(a);
    // Whole, fractional and negative shifts test precision below a pixel as well as sign: lines of
    // b at longer wavelengths must give a positive shift. -6.21 px is about -1.37 nm.
    for (double px : {0.0, 0.37, -1.5, 2.73, -6.21}) {
        const Spectrum b = synthetic(lines, 1000, px * step);
        const auto shift = crossCorrelationShift(a, b);
        ASSERT_TRUE(shift);
        EXPECT_NEAR(shift->axis / step, px, 0.05) << px;
        // The velocity refers to the middle of the axis, about 510.1 nm, where one mean step is
        // roughly 129 km/s.
        const double centre = (a.axis.front() + a.axis.back()) / 2;
        EXPECT_NEAR(shift->kms, kSpeedOfLightKms * shift->axis / centre, 1e-9);
    }
    // Ratio of a spectrum to itself is 1, the difference 0, the median-normalised median 1.
    const auto grid = commonGrid(a, a);
    ASSERT_TRUE(grid);
    EXPECT_NEAR(medianOf(ratio(grid->a, grid->b).flux), 1, 1e-12);
    EXPECT_NEAR(medianOf(difference(grid->a, grid->b).flux), 0, 1e-12);
    EXPECT_NEAR(medianOf(normalisedByMedian(a).flux), 1, 1e-12);
}

TEST(LineMeasurement, GaussianLinesOnASlopingContinuum) {
    const double sqrt2pi = std::sqrt(2 * std::numbers::pi);
    for (const Line& l : {Line{500.3, 0.55, 0.45}, Line{500.3, 1.1, 0.2}, Line{499.87, 0.7, -0.8}}) {
        const Spectrum s = synthetic({l});
        const double step = meanStep(s);
        const auto m = measureLine(s, l.centre - 7 * l.sigma, l.centre + 7 * l.sigma);
        ASSERT_TRUE(m);
        // The lines multiply the continuum, so its slope cancels and the width is the area of the
        // Gaussian: 0.45 * 0.55 * 2.5066 is about 0.620 nm. Emission has negative depth and so a
        // negative width.
        const double ew = l.depth * l.sigma * sqrt2pi;
        EXPECT_NEAR(m->equivalentWidth / ew, 1.0, 0.01) << l.sigma;
        EXPECT_LT(std::abs(m->centroidMoment - l.centre) / step, 0.02);
        EXPECT_LT(std::abs(m->centroidGauss - l.centre) / step, 0.02);
        // The factor is 2 * sqrt(2 * ln 2), which turns a Gaussian's sigma into its full width at
        // half maximum: 0.55 nm gives about 1.295 nm.
        const double fwhm = 2.3548200450309493 * l.sigma;
        EXPECT_NEAR(m->fwhmGauss / fwhm, 1.0, 0.01);
        EXPECT_NEAR(m->fwhmDirect / fwhm, 1.0, 0.01) << l.sigma << " " << l.depth;
        EXPECT_LT(m->continuumNoise, 1e-3);  // the far wings of the line only
    }
    // Noise on the continuum gives errors of its size.
    Spectrum noisy = synthetic({{500.3, 0.55, 0.45}});
    // Alternating signs add scatter of 5 flux units without shifting the mean level, so the
    // measured noise must be well above the noise-free case.
    for (std::size_t i = 0; i < noisy.flux.size(); ++i) noisy.flux[i] += (i % 2 ? 5.0 : -5.0);
    const auto m = measureLine(noisy, 496.5, 504.1);
    ASSERT_TRUE(m);
    EXPECT_GT(m->continuumNoise, 3);
    EXPECT_GT(m->equivalentWidthError, 0);
    EXPECT_GT(m->centroidGaussError, 0);
    EXPECT_GT(m->fwhmGaussError, 0);
    // At about 0.22 nm per point this window holds only two or three points, all within one sigma
    // of the line's centre, so there is no continuum to measure against.
    EXPECT_FALSE(measureLine(noisy, 500, 500.5));
}

}  // namespace
}  // namespace quorvix::spectra
