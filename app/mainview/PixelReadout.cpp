// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "PixelReadout.h"

#include <algorithm>
#include <cmath>

#include "GreyMapping.h"
#include "NumberFormat.h"
#include "Wavelength.h"

namespace quorvix {
namespace {

// Maps mouse coordinates to a pixel and describes that pixel in text. Positions count from 1 and
// are limited to the image; one shared index calculation then turns them into an offset into the
// float or the integer pixels, whichever the image holds. The readout takes its greyscale text
// from the same function that callers can use alone.
std::int32_t nearestClamped(double value, std::int32_t last) {
    if (std::isnan(value)) return 1;
    // Limited first, because converting a double outside the integer's range is undefined.
    const double limited = std::clamp(value, -1.0e9, 1.0e9);
    const auto v = static_cast<std::int64_t>(roundHalfEven(limited));
    // An image of width or height 0 still gives 1, and the clamp bounds stay in order.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 1, std::max<std::int32_t>(last, 1)));
}

std::size_t pixelIndex(const ImageStore& image, PixelPosition p) {
    return static_cast<std::size_t>(p.y - 1) * static_cast<std::size_t>(image.width) +
           static_cast<std::size_t>(p.x - 1);
}

}  // namespace

PixelPosition pixelAt(const ImageStore& image, double x, double y) {
    // Flips the vertical axis: with height 100, y = 30.4 gives row 70, and y = 100 gives 0, which
    // is then raised to 1. NaN also ends at row 1.
    const double row = std::isnan(y) ? 0.0 : image.height - roundHalfEven(std::clamp(y, -1.0e9, 1.0e9));
    return {nearestClamped(x, image.width), nearestClamped(row, image.height)};
}

std::string greyscaleText(const Session& session, PixelPosition pixel) {
    const ImageStore& image = session.image;
    const DisplayThresholds& t = session.display.thresholds;
    const std::size_t index = pixelIndex(image, pixel);
    std::uint8_t grey = 0;
    if (image.isFloat) {
        // An image without pixels still yields position (1, 1), so the index must be checked
        // before use.
        if (index >= image.floatPixels.size()) return {};
        const float v = image.floatPixels[index];
        // A value equal to a threshold is not outside it and gets a grey level.
        if (v > t.upperFloat) return std::string(kAboveThreshold);
        if (v < t.lowerFloat) return std::string(kBelowThreshold);
        grey = greyLevel(v, t.lowerFloat, t.upperFloat, image.floatMax - image.floatMin);
    } else {
        if (index >= image.intPixels.size()) return {};
        const std::int32_t v = image.intPixels[index];
        if (v > t.upperInt) return std::string(kAboveThreshold);
        if (v < t.lowerInt) return std::string(kBelowThreshold);
        // Widened to 64 bits because the span of two 32-bit values can overflow 32 bits.
        grey = greyLevel(v, t.lowerInt, t.upperInt, std::int64_t{image.intMax} - image.intMin);
    }
    return formatPattern(grey, "##0");
}

PixelReadout pixelReadout(const Session& session, PixelPosition pixel) {
    const ImageStore& image = session.image;
    PixelReadout out;
    out.x = formatPattern(pixel.x, "###0");
    out.y = formatPattern(pixel.y, "###0");
    if (session.calibration.available) out.wavelength = pixelToWavelengthText(session, pixel.x);
    const std::size_t index = pixelIndex(image, pixel);
    if (image.isFloat) {
        if (index < image.floatPixels.size()) out.intensity = formatPattern(image.floatPixels[index], image.valueFormat);
    } else {
        if (index < image.intPixels.size()) out.intensity = formatPattern(image.intPixels[index], image.valueFormat);
    }
    out.greyscale = greyscaleText(session, pixel);
    return out;
}

}  // namespace quorvix
