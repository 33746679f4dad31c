// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Saturated pixels: the level at which a pixel counts as saturated, how many pixels
// reach it in the image or a region, which columns of a region hold one, and the marks
// that show them in a display buffer.
//
// The level is, first of all, one the user set; else the input file's own (SATURATE or
// DATAMAX of a FITS header); else the largest value of the image's data type (255 for
// unsigned bytes, 65535 for unsigned 16-bit integers, ...). Float images have no such
// value: without a keyword or a level of the user's, nothing is saturated. A pixel is
// saturated when its value is at or above the level.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Session.h"

namespace quorvix {

// The largest value of a data-type code; nothing for the float codes and unknown ones.
std::optional<double> dataTypeLargestValue(std::int32_t dataType);

enum class SaturationSource { None, User, Keyword, DataType };

struct SaturationLevel {
    std::optional<double> value;  // nothing: no pixel is saturated
    SaturationSource source = SaturationSource::None;
    std::string keywordName;      // for SaturationSource::Keyword
};

SaturationLevel saturationLevel(const ImageStore& image, const SaturationSetting& setting);
inline SaturationLevel saturationLevel(const Session& session) {
    return saturationLevel(session.image, session.saturation);
}

// "65535 (data type)", "60000 (SATURATE)", "1000 (set)", or "None".
std::string saturationLevelText(const SaturationLevel& level);

// The rectangle limited to the image; nothing when no pixel of it lies inside.
std::optional<RoiRect> rectInImage(const ImageStore& image, const RoiRect& rect);
// The whole image as a rectangle.
RoiRect wholeImage(const ImageStore& image);

// Saturated pixels of the image inside rect (bounds inclusive, limited to the image).
std::int64_t countSaturated(const ImageStore& image, double level, const RoiRect& rect);

// The image columns (ascending) of rect that hold at least one saturated pixel.
std::vector<std::int32_t> saturatedColumns(const ImageStore& image, double level, const RoiRect& rect);

// Saturated pixels of the open image and of RoI 1; both nothing without a level.
struct SaturationCounts {
    std::optional<std::int64_t> image;
    std::optional<std::int64_t> roi1;
};
SaturationCounts saturationCounts(const Session& session);
// RoI 1's alone.
std::optional<std::int64_t> saturatedInRoi1(const Session& session);

// The columns of RoI 1 holding saturated pixels; none without a level.
std::vector<std::int32_t> saturatedRoi1Columns(const OpenImagePart& open, const RoiState& roi);
inline std::vector<std::int32_t> saturatedRoi1Columns(const Session& session) {
    return saturatedRoi1Columns(session, session.roi);
}

// The colour of a marked pixel in a display buffer (blue, green, red): pure red, which
// no grey level is.
inline constexpr std::uint8_t kMarkBlue = 0, kMarkGreen = 0, kMarkRed = 255;

// Paints the saturated pixels of rect (inside the image) into buffer, which holds 4 bytes (blue, green,
// red, 0) per pixel of rect in the image's order (bottom row first), as the display
// buffer and the ROI display buffer do. Returns how many were marked.
std::int64_t markSaturated(const ImageStore& image, double level, const RoiRect& rect, std::span<std::uint8_t> buffer);

// The main view's display buffer marked, when "Show Saturated" is on and the image has
// a level.
void markSaturatedInDisplay(Session& session);

}  // namespace quorvix
