// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// 1-D spectra as FITS files and back.
//   native: an empty primary HDU with the metadata, then a binary table with one row
//           per point: WAVELENGTH (nm, float64) or PIXEL when not calibrated, and FLUX
//           (float32, 'adu');
//   linear: a primary 1-D float32 image on an even wavelength grid, described by
//           CRVAL1, CDELT1, CRPIX1 = 1, CTYPE1 = 'Wavelength', CUNIT1 = 'nm' or
//           'Angstrom'.
// Both carry the keywords the public spectra databases ask for. The readers take
// these, our CSV values files and 1-D FITS of other tools (a linear WCS in the
// primary HDU).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Spectrum.h"

namespace quorvix::spectra {

enum class FitsForm { Native, Linear };

struct SpectrumMetadata {
    std::string object;      // OBJNAME
    std::string dateObs;     // DATE-OBS
    std::optional<double> exposure;  // EXPTIME, seconds
    std::string observer;    // OBSERVER
    std::string instrument;  // BSS_INST (when no telescope and instrument are given)
    std::string telescope;   // TELESCOP
    std::string camera;      // INSTRUME
    std::string site;        // BSS_SITE
};

inline constexpr std::size_t kMetadataMaxLength = 40;

// Makes every field fit the databases' rules: printable ASCII, at most 40 characters.
// A longer field is cut; a field with other characters is emptied. One message per
// change, naming the keyword.
std::vector<std::string> sanitiseMetadata(SpectrumMetadata& meta);

// The fields found in a FITS file's header (OBJNAME or OBJECT, DATE-OBS, EXPTIME or
// EXPOSURE, OBSERVER, BSS_INST, TELESCOP, INSTRUME, BSS_SITE or SITENAME), unchecked.
SpectrumMetadata metadataFromFits(const std::string& path);
// Fields of over that are set replace those of base.
SpectrumMetadata mergedMetadata(SpectrumMetadata base, const SpectrumMetadata& over);

struct WriteOptions {
    FitsForm form = FitsForm::Native;
    bool angstrom = false;  // linear form: the axis in Angstrom
};

struct WriteResult {
    bool written = false;
    FitsForm form = FitsForm::Native;   // the form written (native for an uncalibrated spectrum)
    std::vector<std::string> messages;  // metadata changes, the uncalibrated notice, the failure
};

// Writes the spectrum whole or not at all. The metadata is sanitised first.
WriteResult writeSpectrumFits(const std::string& path, const Spectrum& s, SpectrumMetadata meta,
                              const WriteOptions& options);

struct ReadResult {
    std::optional<Spectrum> spectrum;
    std::string problem;
};

// A FITS spectrum in either form, or a linear 1-D image of another tool (CTYPE1/CUNIT1
// in nm, Angstrom or m; no unit taken as Angstrom, the common default).
ReadResult readSpectrumFits(const std::string& path);
ReadResult readSpectrumFitsBytes(std::span<const std::uint8_t> bytes);
// Our values CSV: "x,value" per line. Consecutive whole x values are columns, others nm.
ReadResult readSpectrumCsvText(const std::string& text);
// By extension: .csv as CSV, anything else as FITS.
ReadResult readSpectrum(const std::string& path);

}  // namespace quorvix::spectra
