// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Zoom texts of the main view: the whole-number percentage they stand for, the scale
// of the display bitmap, and the texts of the stepping and fitting commands.
#include <optional>
#include <string>
#include <string_view>

namespace quorvix {

// Zoom In and Zoom Out of the main view multiply or divide by this; the ROI display
// window doubles and halves.
inline constexpr double kZoomStep = 1.2;
inline constexpr double kRoiZoomStep = 2.0;

// The custom-zoom dialog accepts percentages from 1 to 500.
inline constexpr int kCustomZoomMin = 1;
inline constexpr int kCustomZoomMax = 500;

// The effective percentage of a zoom text: the number rounded to the nearest whole
// number, halves to the even one ("57.50" -> 58, "2.50" -> 2, "86.50" -> 86). Nothing
// when the text is not a number or the result is not a 16-bit value.
std::optional<int> zoomPercent(std::string_view zoomText);

// The effective percentage of a zoom text that shows a picture: at least 1. Nothing
// for a text whose percentage rounds to 0 or below (an empty picture) or that
// zoomPercent refuses.
std::optional<int> usableZoomPercent(std::string_view zoomText);

// Scale of the display bitmap on screen: z * baseFactor / 100 in single precision.
float zoomScale(int zoomPercent, float baseFactor);

// Zoom In and Zoom Out: z * step and z / step formatted "###0.00".
std::string zoomInText(int zoomPercent, double step = kZoomStep);
std::string zoomOutText(int zoomPercent, double step = kZoomStep);

// Fit to Height / Width: the viewport's inner extent over the image box's outer extent
// at 100 %, as a per-cent text "###0.00".
std::string fitZoomText(double viewportInner, double imageBoxOuter);

// Whether the image box at this scale stays within what the scroll bars can reach: the
// bitmap's extent times the scale may exceed the window's inner extent less one inch
// by at most 32767 twips, in both directions. All extents in twips.
bool zoomWithinLimit(double bitmapWidth, double bitmapHeight, float scale, double innerWidth,
                     double innerHeight);

// The custom-zoom box after an edit: what OK would apply, and the text the box is to
// show instead of the typed one (when the typed value is refused).
struct CustomZoomEdit {
    std::string pendingZoomText;
    std::optional<std::string> replaceBoxText;
};

// An empty box changes nothing; a value from 1 to 500 becomes the pending zoom; anything
// else (outside 1 ... 500 or not a number) brings back the current zoom text.
CustomZoomEdit customZoomEdit(std::string_view boxText, const std::string& currentZoomText,
                              const std::string& pendingZoomText);

}  // namespace quorvix
