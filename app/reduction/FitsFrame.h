// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Reduction results as FITS: one primary image of BITPIX -32, HISTORY cards saying how
// it was made and EXPTIME when the exposure is known. Written through CFITSIO into the
// safe-write routine's temporary file, so that a set of results can be committed
// together once every one is complete.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "Frame.h"

namespace quorvix::reduction {

// A numeric keyword written into a result's header.
struct FitsCard {
    std::string key;
    double value = 0;
    std::string comment;
};

// The keyword a result corrected by the instrument geometry carries (value 1), so that
// it is never corrected a second time when opened beside the same SpecGeom.txt.
inline constexpr const char* kGeometryCorrectedKey = "GEOMCORR";

// Writes the frame into a temporary file beside path and returns it, not yet renamed
// over path (commitWritten() does that; dropping it removes the file). Throws
// ReductionError when it cannot be written.
AtomicFile writeFitsFrame(const std::string& path, const Frame& frame, const std::vector<std::string>& history,
                          const std::vector<FitsCard>& cards = {});
// The same for the rows of a source, read and written a band at a time; EXPTIME is the
// source's exposure.
AtomicFile writeFitsFrame(const std::string& path, FrameSource& source, const std::vector<std::string>& history,
                          const std::vector<FitsCard>& cards = {});

// A number of a FITS file's header and the keyword it was found under: the first of
// keys that holds a finite number in the header of its image (the primary HDU, or the
// first image extension when the primary has none), else in the primary header.
// Nothing when none is there or the file is no FITS.
struct FitsNumber {
    double value = 0;
    std::string key;
};
std::optional<FitsNumber> readFitsNumber(const std::string& path, std::span<const char* const> keys);

// The exposure in seconds of a FITS file: EXPTIME, else EXPOSURE (readFitsNumber).
std::optional<double> readFitsExposure(const std::string& path);

// The level at which the camera saturates: SATURATE, else DATAMAX (readFitsNumber).
std::optional<FitsNumber> readFitsSaturation(const std::string& path);

// True for the extensions of FITS files (lower case, with the dot).
bool isFitsExtension(const std::string& extension);

}  // namespace quorvix::reduction
