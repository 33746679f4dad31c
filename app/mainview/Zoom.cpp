// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "Zoom.h"

#include <cstdint>
#include <limits>

#include "NumberFormat.h"

namespace quorvix {

// Turns zoom texts into whole percentages, and percentages into a scale or into the texts for
// stepping and fitting. Parsing, rounding and the 16-bit range check sit in one function; the
// check for a displayable zoom and the custom-zoom edit both build on it, so a change there
// reaches both. No state is kept here: the caller passes in the current and pending texts.
std::optional<int> zoomPercent(std::string_view zoomText) {
    const auto value = parseNumber(zoomText);
    if (!value) return std::nullopt;
    const double z = roundHalfEven(*value);
    // Tested while the value is still a double, because converting a double that int cannot hold
    // is undefined.
    if (z < std::numeric_limits<std::int16_t>::min() || z > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<int>(z);
}

std::optional<int> usableZoomPercent(std::string_view zoomText) {
    const auto z = zoomPercent(zoomText);
    if (!z || *z < 1) return std::nullopt;
    return z;
}

float zoomScale(int zoomPercent, float baseFactor) {
    return static_cast<float>(zoomPercent) * baseFactor / 100.0f;
}

std::string zoomInText(int zoomPercent, double step) { return formatPattern(zoomPercent * step, "###0.00"); }

std::string zoomOutText(int zoomPercent, double step) { return formatPattern(zoomPercent / step, "###0.00"); }

std::string fitZoomText(double viewportInner, double imageBoxOuter) {
    // An image box without extent would leave nothing valid to divide by.
    if (imageBoxOuter <= 0) return "100";
    return formatPattern(viewportInner / imageBoxOuter * 100.0, "###0.00");
}

bool zoomWithinLimit(double bitmapWidth, double bitmapHeight, float scale, double innerWidth,
                     double innerHeight) {
    // With an inner width of 10000 twips, the scaled bitmap may be up to 10000 + 32767 - 1440 =
    // 41327 twips wide.
    constexpr double kScrollRange = 32767.0;
    constexpr double kInch = 1440.0;
    return bitmapWidth * scale <= innerWidth + kScrollRange - kInch &&
           bitmapHeight * scale <= innerHeight + kScrollRange - kInch;
}

CustomZoomEdit customZoomEdit(std::string_view boxText, const std::string& currentZoomText,
                              const std::string& pendingZoomText) {
    if (boxText.empty()) return {pendingZoomText, std::nullopt};
    const auto z = zoomPercent(boxText);
    // The limits apply to the rounded value: 500.5 rounds to 500 and is accepted, and the text is
    // then kept as typed. On refusal the current text fills both fields, so OK would apply what
    // the box shows again.
    if (!z || *z < kCustomZoomMin || *z > kCustomZoomMax) return {currentZoomText, currentZoomText};
    return {std::string(boxText), std::nullopt};
}

}  // namespace quorvix
