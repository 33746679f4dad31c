// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Drawing the regions of interest with the mouse on the main view: a drag sets RoI 1,
// a Shift-click after it places RoI 2 as a band of the same size above or below.
// Positions are pixels (see pixelAt); outlines are in image-box units.
#include <optional>

#include "PixelReadout.h"
#include "Session.h"

namespace quorvix {

// An outline on the image box: left and top in image-box units (x from 1 at the left,
// y from 1 at the top), width and height in the same units.
struct RoiOutline {
    bool visible = false;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// What a mouse event asks of the two outlines; nothing means "leave as it is".
struct RoiOutlineChange {
    std::optional<RoiOutline> roi1;
    std::optional<RoiOutline> roi2;
};

struct MouseModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// The outline of a region from its bounds, shown when the region is on.
RoiOutline roiOutline(const RoiRect& rect, std::int32_t imageHeight);

// Press: RoI 2 goes off. With Shift alone and RoI 1 placed, RoI 2 is tried with its top
// row at the pressed row and accepted when its bottom row is above row 0 and neither
// of its edge rows lies strictly inside RoI 1's rows; otherwise a RoI 1 drag starts at
// the pressed pixel.
RoiOutlineChange roiMousePress(Session& session, PixelPosition pixel, MouseModifiers modifiers);

// Move: during a drag RoI 1 follows the mouse and is switched on.
RoiOutlineChange roiMouseMove(Session& session, PixelPosition pixel);

// Release: a drag is put in order; a drag without area (a click or a line) removes both
// regions. Every release ends in applyRoiChange (which redraws both outlines from the
// regions and refreshes the open analysis windows).
void roiMouseRelease(Session& session);

}  // namespace quorvix
