#pragma once
// Conversion between image columns and calibrated wavelengths for the region entries.
#include <cstdint>
#include <string>

#include "Session.h"

namespace quorvix {

// The calibrated wavelength of column x formatted "###0.0"; an empty text for a column
// outside 1 ... 6144, which has no wavelength.
std::string pixelToWavelengthText(const Session& session, std::int32_t x);

// The first column p = 1 ... width whose calibrated wavelength is not below w (compared
// in single precision); width + 1 when there is none.
std::int32_t wavelengthToPixel(const Session& session, float w);

}  // namespace quorvix
