// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The polynomial from SpecCal.txt and one wavelength per image column.
#include <array>

#include "ImageStore.h"

namespace quorvix {

struct Calibration {
    bool available = false;
    float c0 = 0.0f;
    std::array<float, 4> a{1.0f, 0.0f, 0.0f, 0.0f};  // coefficients of X, X^2, X^3, X^4
    std::array<float, kMaxImageWidth> wavelength{};  // wavelength of column X at index X - 1
};

}  // namespace quorvix
