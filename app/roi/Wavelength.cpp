#include "Wavelength.h"

#include <algorithm>

#include "NumberFormat.h"

namespace quorvix {

std::string pixelToWavelengthText(const Session& s, std::int32_t x) {
    if (x < 1 || x > kMaxImageWidth) return {};
    return formatPattern(s.calibration.wavelength[static_cast<std::size_t>(x - 1)], "###0.0");
}

std::int32_t wavelengthToPixel(const Session& s, float w) {
    const std::int32_t width = std::min(s.image.width, kMaxImageWidth);
    for (std::int32_t p = 1; p <= width; ++p)
        if (s.calibration.wavelength[static_cast<std::size_t>(p - 1)] >= w) return p;
    return width + 1;
}

}  // namespace quorvix
