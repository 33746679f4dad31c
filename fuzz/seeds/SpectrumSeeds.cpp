// SPDX-License-Identifier: LicenseRef-QuorvixLite
// Seeds of the 1-D spectrum readers' fuzz targets: both FITS forms as the writer makes
// them (calibrated, in pixels, in Angstrom), another tool's linear 1-D image, and the
// CSV values files in pixels and in nm.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "Seeds.h"
#include "SpectrumFits.h"

namespace fuzzing {
namespace {

using quorvix::spectra::FitsForm;
using quorvix::spectra::Spectrum;

// Produces spectrum seeds in three ways. Two 12-point spectra with the same flux go through the
// project's own FITS writer, which works on a path, so written() gives it a temporary folder,
// reads the result back with fileBytes and deletes the folder. otherTool assembles a FITS image
// card by card without that writer, and the CSV seeds are literal text. A file that cannot be
// opened comes back as empty bytes and not as an error.
Bytes fileBytes(const std::string& path) {
    Bytes bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
        std::fclose(f);
    }
    return bytes;
}

Bytes written(const Spectrum& s, FitsForm form, bool angstrom) {
    // mkdtemp replaces the six X characters in place, so the string must be modifiable and the
    // file path can be built only after the call.
    std::string folder = (std::filesystem::temp_directory_path() / "spectrumseedXXXXXX").string();
    if (!mkdtemp(folder.data())) return {};
    const std::string path = folder + "/s.fits";
    quorvix::spectra::SpectrumMetadata meta;
    meta.object = "Seed";
    meta.dateObs = "2026-01-02T03:04:05";
    meta.exposure = 10;
    quorvix::spectra::writeSpectrumFits(path, s, meta, {form, angstrom});
    // Has to be read before the folder is removed on the next line.
    Bytes bytes = fileBytes(path);
    std::filesystem::remove_all(folder);
    return bytes;
}

// Another tool's file: cards of a primary 1-D 32-bit float image and its data.
Bytes otherTool(const std::vector<std::string>& extraCards) {
    std::vector<std::string> cards = {"SIMPLE  =                    T", "BITPIX  =                  -32",
                                      "NAXIS   =                    1", "NAXIS1  =                    6"};
    cards.insert(cards.end(), extraCards.begin(), extraCards.end());
    std::string text;
    // A FITS card is exactly 80 characters. The min keeps the unsigned subtraction from wrapping,
    // but a longer line is not cut, so cards passed in must not exceed 80.
    for (std::string& line : cards) text += line.append(80 - std::min<std::size_t>(80, line.size()), ' ');
    text += std::string("END").append(77, ' ');
    // Fills the header with blanks to a multiple of 2880 bytes; the outer remainder adds nothing
    // when it is already full. With three extra cards there are 8 cards, 640 bytes, so 2240 blanks
    // follow.
    text.append((2880 - text.size() % 2880) % 2880, ' ');
    // 1.0f, 2.0f, ... big-endian.
    for (int i = 1; i <= 6; ++i) {
        const float v = static_cast<float>(i);
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        // Shifting from the highest byte down gives big-endian order on any host: 1.0f,
        // 0x3F800000, becomes 3F 80 00 00.
        for (int b = 3; b >= 0; --b) text.push_back(static_cast<char>((bits >> (8 * b)) & 0xff));
    }
    // Data is filled with zero bytes, not blanks: 24 bytes of pixels and 2856 of padding.
    text.append((2880 - text.size() % 2880) % 2880, '\0');
    return Bytes(text.begin(), text.end());
}

}  // namespace

std::vector<Seed> spectrumSeeds() {
    Spectrum nm;
    nm.calibrated = true;
    Spectrum pixels;
    for (int x = 1; x <= 12; ++x) {
        // The square term makes the step grow from 0.503 to 0.523, so this axis is not linear.
        nm.axis.push_back(500 + 0.5 * x + 0.001 * x * x);
        pixels.axis.push_back(x);
        // A dip centred on x = 6: the flux is 60 there, 80 at x = 5 and 7, and about 98.9 at x =
        // 12.
        const double f = 100 - 40.0 / (1 + (x - 6) * (x - 6));
        nm.flux.push_back(f);
        pixels.flux.push_back(f);
    }
    std::vector<Seed> s;
    s.push_back({"spectrum_fits", "native.fits", written(nm, FitsForm::Native, false)});
    s.push_back({"spectrum_fits", "native-pixels.fits", written(pixels, FitsForm::Native, false)});
    s.push_back({"spectrum_fits", "linear.fits", written(nm, FitsForm::Linear, false)});
    s.push_back({"spectrum_fits", "linear-angstrom.fits", written(nm, FitsForm::Linear, true)});
    // Pixel 3 is the reference, so pixel 1 lies at 6563 - 2 x 0.5 = 6562, with no card naming the
    // unit.
    s.push_back({"spectrum_fits", "other-no-unit.fits",
                 otherTool({"CRVAL1  =               6563.0", "CDELT1  =                  0.5", "CRPIX1  =                  3.0"})});
    // The step comes from CD1_1 in place of CDELT1, and CRPIX1 is absent. In metres, 6.563E-7 is
    // 656.3 nm and the step is 0.1 nm.
    s.push_back({"spectrum_fits", "other-cd-metres.fits",
                 otherTool({"CRVAL1  =             6.563E-7", "CD1_1   =               1E-10", "CUNIT1  = 'm       '"})});
    const auto text = [](const std::string& t) { return Bytes(t.begin(), t.end()); };
    s.push_back({"spectrum_csv", "pixels.csv", text("1,10.5\r\n2,11\r\n3,-2.25\r\n")});
    s.push_back({"spectrum_csv", "nm.csv", text("400.5,120.6\r\n401,130.433333333333\r\n401.5,1E+05\r\n")});
    return s;
}

}  // namespace fuzzing
