// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Conversion between image columns and calibrated wavelengths for the region entries.
#include <cstdint>
#include <string>

#include "state/SessionParts.h"

namespace quorvix {

// The calibrated wavelength of column x formatted "###0.0"; an empty text for a column
// outside 1 ... 6144, which has no wavelength.
std::string pixelToWavelengthText(const OpenImagePart& open, std::int32_t x);

// The first column p = 1 ... width whose calibrated wavelength is not below w (compared
// in single precision). A w above the last column's wavelength by no more than the
// rounding of its shown text (half of 0.1 nm) is that last column: its shown text is
// taken back to it. width + 1 when w lies further beyond.
std::int32_t wavelengthToPixel(const OpenImagePart& open, float w);

}  // namespace quorvix
