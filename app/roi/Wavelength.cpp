// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "Wavelength.h"

#include <algorithm>

#include "NumberFormat.h"

namespace quorvix {

std::string pixelToWavelengthText(const OpenImagePart& s, std::int32_t x) {
    if (x < 1 || x > kMaxImageWidth) return {};
    return formatPattern(s.calibration.wavelength[static_cast<std::size_t>(x - 1)], "###0.0");
}

std::int32_t wavelengthToPixel(const OpenImagePart& s, float w) {
    const std::int32_t width = std::min(s.image.width, kMaxImageWidth);
    for (std::int32_t p = 1; p <= width; ++p)
        if (s.calibration.wavelength[static_cast<std::size_t>(p - 1)] >= w) return p;
    // The shown text has one decimal: it rounds the last wavelength up by at most half
    // of 0.1 (a little more for the single-precision sum).
    constexpr double kShownRounding = 0.05 + 1e-4;
    if (width < 1) return width + 1;
    const double last = s.calibration.wavelength[static_cast<std::size_t>(width - 1)];
    if (static_cast<double>(w) <= last + kShownRounding) return width;
    return width + 1;
}

}  // namespace quorvix
