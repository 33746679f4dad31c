// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "RoiChange.h"

#include <algorithm>
#include <utility>

namespace quorvix {
namespace {

// Keeps the two regions in a state that code reading image pixels can index with. roiRulesHold
// tests a state, enforceRoiRules repairs one that fails, and applyRoiChange runs the repair before
// it sizes the ROI image, marks results out of date and calls the window hooks. Bounds are 1-based
// and inclusive.
bool inside(std::int32_t value, std::int32_t last) { return value >= 1 && value <= last; }

bool strictlyBetween(std::int32_t value, std::int32_t low, std::int32_t high) { return low < value && value < high; }

bool roi1Holds(const RoiRect& r, std::int32_t width, std::int32_t height) {
    return inside(r.minX, width) && inside(r.maxX, width) && inside(r.minY, height) && inside(r.maxY, height) &&
           r.minX <= r.maxX && r.minY <= r.maxY;
}

// RoI 2's placement once it has RoI 1's columns.
bool roi2RowsHold(const RoiRect& r1, const RoiRect& r2, std::int32_t height) {
    // Edge rows may touch: with RoI 1 on rows 10 to 20, RoI 2 may take 20 to 30 but not 15 to 25.
    return r2.maxY - r2.minY == r1.maxY - r1.minY && inside(r2.minY, height) && inside(r2.maxY, height) &&
           !strictlyBetween(r2.minY, r1.minY, r1.maxY) && !strictlyBetween(r2.maxY, r1.minY, r1.maxY);
}

std::int16_t clampBound(std::int16_t value, std::int32_t last) {
    // Raising the upper limit to 1 keeps std::clamp defined for an image without size, since its
    // limits must be in order.
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, 1, std::max<std::int32_t>(last, 1)));
}

}  // namespace

bool roiRulesHold(const RoiState& roi, std::int32_t width, std::int32_t height) {
    if (!roi1Holds(roi.roi1, width, height)) return false;
    if (!(roi.roi1.on && roi.roi2.on)) return true;
    return roi.roi2.minX == roi.roi1.minX && roi.roi2.maxX == roi.roi1.maxX && roi2RowsHold(roi.roi1, roi.roi2, height);
}

bool enforceRoiRules(RoiState& roi, std::int32_t width, std::int32_t height) {
    if (roiRulesHold(roi, width, height)) return false;
    RoiRect& r1 = roi.roi1;
    r1.minX = clampBound(r1.minX, width);
    r1.maxX = clampBound(r1.maxX, width);
    r1.minY = clampBound(r1.minY, height);
    r1.maxY = clampBound(r1.maxY, height);
    // Swapping after clamping cannot leave the image: at width 100, bounds 150 and 20 become 100
    // and 20, then 20 and 100.
    if (r1.maxX < r1.minX) std::swap(r1.minX, r1.maxX);
    if (r1.maxY < r1.minY) std::swap(r1.minY, r1.maxY);
    if (r1.on && roi.roi2.on) {
        roi.roi2.minX = r1.minX;
        roi.roi2.maxX = r1.maxX;
        // Tested against the repaired RoI 1, so a clamp that changed its height can switch RoI 2
        // off.
        if (!roi2RowsHold(r1, roi.roi2, height)) roi.roi2.on = false;
    }
    return true;
}

void applyRoiChange(Session& s) {
    enforceRoiRules(s.roi, s.image.width, s.image.height);
    // Taken after the repair, so the size is at least 1; columns 5 to 8 give 4.
    s.roiImage.width = s.roi.roi1.maxX - s.roi.roi1.minX + 1;
    s.roiImage.height = s.roi.roi1.maxY - s.roi.roi1.minY + 1;
    s.regionChanged();
    if (s.hooks.redrawRoiRectangles) s.hooks.redrawRoiRectangles();
    if (s.hooks.refreshAnalysisWindows) s.hooks.refreshAnalysisWindows();
}

}  // namespace quorvix
