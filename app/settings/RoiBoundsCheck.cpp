// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "RoiBoundsCheck.h"

namespace quorvix {
namespace {

// Tests a RoiState in stages: the bounds of both rectangles against the image, RoI 1's order, then
// the pairing rules only when both are on.
bool within(std::int32_t value, std::int32_t last) { return value >= 1 && value <= last; }

bool strictlyBetween(std::int32_t value, std::int32_t low, std::int32_t high) { return low < value && value < high; }

}  // namespace

bool roiStateIsValid(const RoiState& roi, std::int32_t width, std::int32_t height) {
    const RoiRect& r1 = roi.roi1;
    const RoiRect& r2 = roi.roi2;
    if (!within(r1.minX, width) || !within(r1.maxX, width) || !within(r1.minY, height) || !within(r1.maxY, height))
        return false;
    if (r1.minX > r1.maxX || r1.minY > r1.maxY) return false;
    if (!within(r2.minX, width) || !within(r2.maxX, width) || !within(r2.minY, height) || !within(r2.maxY, height))
        return false;
    if (!(r1.on && r2.on)) return true;
    if (r2.minX != r1.minX || r2.maxX != r1.maxX) return false;
    // Neither difference can overflow, as every bound is already known to be 1 or more.
    if (r2.maxY - r2.minY != r1.maxY - r1.minY) return false;
    // With RoI 1 on rows 5 to 15, rows 15 to 25 pass and 10 to 20 fail.
    return !strictlyBetween(r2.minY, r1.minY, r1.maxY) && !strictlyBetween(r2.maxY, r1.minY, r1.maxY);
}

}  // namespace quorvix
