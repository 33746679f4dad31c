// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The spectral calibration file SpecCal.txt beside an image: a first line of 2 to 5
// comma-separated numbers c0, a1 ... a4 giving wavelength(X) = c0 + a1 X + ... + a4 X^4.
#include <array>
#include <string>

#include "Outcome.h"
#include "Session.h"

namespace quorvix {

// The longest first line that is examined; a longer one ends the read silently
// without a calibration, so that a huge file is never read in full.
inline constexpr std::size_t kMaxCalibrationLineBytes = 64 * 1024;

// Resets the calibration (and the X units to pixels), then reads the file. A missing
// or empty file or a read failure gives no calibration silently; a malformed first line
// is refused with one of the three format messages. On success the calibration is
// available, the X units switch to wavelength and every column of the current image
// gets its wavelength.
Outcome<Done> readCalibration(OpenImagePart& open, RoiState& roi, const std::string& path);

// The whole session: a refusal is shown as an error.
inline void readCalibration(Session& session, const std::string& path) {
    const Outcome<Done> outcome = readCalibration(session, session.roi, path);
    if (const Refusal* refusal = refusalOf(outcome)) session.showError(refusal->reason);
}

// The polynomial c0 + c1 x + ... + c4 x^4 at a (fractional) column, evaluated in
// double precision and stored as float32: the one evaluation of every calibration,
// read or being fitted.
float wavelengthAt(const std::array<float, 5>& coefficients, double column);

// The calibration's polynomial at column x.
float calibratedWavelength(const Calibration& calibration, int x);

}  // namespace quorvix
