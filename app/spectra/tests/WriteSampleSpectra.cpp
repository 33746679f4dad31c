// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Writes a calibrated synthetic spectrum in both FITS forms into the given folder
// (native.fits, linear.fits), with the values a reader must find in native.txt and
// linear.txt ("wavelength flux" per line, full precision), for the outside-reader check.
#include <cmath>
#include <cstdio>
#include <string>

#include "Spectrum.h"
#include "SpectrumFits.h"

using namespace quorvix::spectra;

namespace {

bool dump(const std::string& path, const Spectrum& s) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    for (std::size_t i = 0; i < s.axis.size(); ++i) std::fprintf(f, "%.17g %.17g\n", s.axis[i], s.flux[i]);
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string dir = argv[1];
    Spectrum s;
    s.calibrated = true;
    for (int x = 1; x <= 800; ++x) {
        const double w = 380.0 + 0.25 * x + 1e-5 * x * x;
        const double u = (w - 486.13) / 0.6;
        s.axis.push_back(w);
        s.flux.push_back((1000.0 + 0.3 * x) * (1 - 0.4 * std::exp(-0.5 * u * u)) + 1.0 / 3);
    }
    SpectrumMetadata meta;
    meta.object = "HD 12345";
    meta.dateObs = "2026-08-01T21:30:00";
    meta.exposure = 120;
    meta.observer = "A. Observer";
    meta.instrument = "Small grating";
    meta.site = "Back garden";
    for (const auto form : {FitsForm::Native, FitsForm::Linear}) {
        const std::string name = dir + (form == FitsForm::Native ? "/native" : "/linear");
        if (!writeSpectrumFits(name + ".fits", s, meta, {form, false}).written) return 1;
        if (!dump(name + ".txt", form == FitsForm::Native ? s : resampleEven(s))) return 1;
    }
    return 0;
}
