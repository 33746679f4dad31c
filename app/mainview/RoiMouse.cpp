// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "RoiMouse.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "RoiChange.h"

namespace quorvix {
namespace {

// Turns press, move and release into changes of the session's regions and tells the caller which
// outlines to redraw. A press either places RoI 2 or anchors a drag, moves stretch RoI 1 from that
// anchor, and the release sorts the bounds and applies them. The state between events lives in
// session.roi: dragActive marks a running drag, and roi1Placed lets the next Shift press place RoI
// 2. Rows count upwards from the bottom of the image, so outlines flip them.
RoiRect wholeImage(const ImageStore& image, bool on) {
    return RoiRect{on, 1, 1, static_cast<std::int16_t>(image.width), static_cast<std::int16_t>(image.height)};
}

RoiOutline hidden() { return RoiOutline{}; }

// RoI 2 as the band of RoI 1's columns and height whose top row is `top`, if allowed.
bool placeRoi2(RoiState& roi, std::int32_t top) {
    const std::int32_t y1 = roi.roi1.minY;
    const std::int32_t y2 = roi.roi1.maxY;
    // With RoI 1 on rows 100 to 150, a top of 200 gives bottom 150, which only touches the edge
    // and is accepted. A top of 160 gives bottom 110, inside RoI 1, and is refused.
    const std::int32_t bottom = top - (y2 - y1);
    const bool bottomOutside = bottom <= y1 || bottom >= y2;
    const bool topOutside = top <= y1 || top >= y2;
    if (!(bottom > 0 && bottomOutside && topOutside)) return false;
    roi.roi2 = RoiRect{true, roi.roi1.minX, static_cast<std::int16_t>(bottom), roi.roi1.maxX,
                       static_cast<std::int16_t>(top)};
    // One placement per drag: the next press, even with Shift, starts a new RoI 1.
    roi.roi1Placed = false;
    return true;
}

}  // namespace

RoiOutline roiOutline(const RoiRect& rect, std::int32_t imageHeight) {
    if (!rect.on) return hidden();
    return RoiOutline{true, static_cast<double>(rect.minX), static_cast<double>(imageHeight - rect.maxY),
                      static_cast<double>(rect.maxX - rect.minX), static_cast<double>(rect.maxY - rect.minY)};
}

RoiOutlineChange roiMousePress(Session& session, PixelPosition pixel, MouseModifiers modifiers) {
    RoiState& roi = session.roi;
    RoiOutlineChange change;
    change.roi2 = hidden();
    roi.roi2.on = false;
    const bool shiftAlone = modifiers.shift && !modifiers.ctrl && !modifiers.alt;
    if (shiftAlone && roi.roi1Placed) {
        // A rejected position changes nothing else: RoI 2 stays off, RoI 1 stays placed.
        placeRoi2(roi, pixel.y);
        return change;
    }
    const auto x = static_cast<std::int16_t>(pixel.x);
    const auto y = static_cast<std::int16_t>(pixel.y);
    // The min corner is the anchor and stays put during the drag, while moves write only the max
    // corner.
    roi.roi1.minX = roi.roi1.maxX = x;
    roi.roi1.minY = roi.roi1.maxY = y;
    change.roi1 = hidden();
    roi.roi2 = wholeImage(session.image, false);
    roi.dragActive = true;
    return change;
}

RoiOutlineChange roiMouseMove(Session& session, PixelPosition pixel) {
    RoiState& roi = session.roi;
    RoiOutlineChange change;
    if (!roi.dragActive) return change;
    // Dragging left or down leaves max below min here, so the bounds are unordered until
    // roiMouseRelease swaps them.
    roi.roi1.maxX = static_cast<std::int16_t>(pixel.x);
    roi.roi1.maxY = static_cast<std::int16_t>(pixel.y);
    roi.roi1.on = true;
    const std::int32_t x1 = roi.roi1.minX;
    const std::int32_t y1 = roi.roi1.minY;
    change.roi1 = RoiOutline{true, static_cast<double>(std::min(x1, pixel.x)),
                             static_cast<double>(session.image.height - std::max(y1, pixel.y)),
                             static_cast<double>(std::abs(pixel.x - x1)), static_cast<double>(std::abs(pixel.y - y1))};
    return change;
}

void roiMouseRelease(Session& session) {
    RoiState& roi = session.roi;
    if (roi.dragActive) {
        RoiRect& r1 = roi.roi1;
        if (r1.maxX < r1.minX) std::swap(r1.minX, r1.maxX);
        if (r1.maxY < r1.minY) std::swap(r1.minY, r1.maxY);
        roi.dragActive = false;
        // This test catches a plain click too, as the press set both corners to the same pixel.
        if (r1.minX == r1.maxX || r1.minY == r1.maxY) {
            r1 = wholeImage(session.image, false);
            roi.roi2 = wholeImage(session.image, false);
            roi.roi1Placed = false;
        } else {
            roi.roi1Placed = true;
        }
    }
    applyRoiChange(session);
}

}  // namespace quorvix
