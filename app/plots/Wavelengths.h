// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The calibrated wavelength of an image column, read safely from the calibration table.
#include <cstdint>
#include <limits>

#include "state/Calibration.h"

namespace quorvix {

// Wavelength of 1-based column x; NaN for a column outside the table.
inline float wavelengthOfColumn(const Calibration& cal, std::int32_t x) {
    if (x < 1 || x > static_cast<std::int32_t>(cal.wavelength.size()))
        return std::numeric_limits<float>::quiet_NaN();
    return cal.wavelength[static_cast<std::size_t>(x - 1)];
}

}  // namespace quorvix
