// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ViewLayout.h"

#include <algorithm>
#include <cmath>

#include "ProgramInfo.h"

namespace quorvix {
namespace {

// Computes the window layout from sizes alone, in one pass where each step uses the one before:
// available area, image box, viewport, then scroll bars and labels placed around the viewport. It
// holds no state, so the caller passes in everything and applies the result.
int scrollMaximum(double overflow) {
    const double rounded = std::nearbyint(overflow);
    return static_cast<int>(std::clamp(rounded, 0.0, static_cast<double>(kMaxScrollPosition)));
}

}  // namespace

LayoutResult layoutMainWindow(const LayoutInput& in) {
    LayoutResult out;
    const double sw = in.innerWidth;
    const double sh = in.innerHeight;
    if (!(sw > kLayoutMinWidth && sh > kLayoutMinHeight)) return out;
    out.laidOut = true;

    double width = sw - 1440;
    double height = sh - 1440;
    out.imageBoxWidth = in.imageBoxWidth;
    out.imageBoxHeight = in.imageBoxHeight;
    if (in.state != MainViewState::Image) {
        // For an area of 19720 by 7940 the full width would need a height of 15880, so the height
        // decides and the width becomes 9860.
        if (width * kLogoHeight / kLogoWidth > height)
            width = height * kLogoWidth / kLogoHeight;
        else
            height = width * kLogoHeight / kLogoWidth;
        out.imageBoxWidth = std::max(0.0, width - 2 * in.viewportBorder);
        out.imageBoxHeight = std::max(0.0, height - 2 * in.viewportBorder);
        out.paintLogo = in.state == MainViewState::Logo;
    }
    // An image smaller than the area shrinks the viewport to its own size, which leaves no
    // overflow to scroll.
    width = std::min(width, out.imageBoxWidth);
    height = std::min(height, out.imageBoxHeight);

    // At full height this leaves 360 twips above and 1080 below, where the readout goes.
    out.viewport = {(sw - width) / 2, (sh - height - 720) / 2, width, height};

    out.hScrollTop = out.viewport.top + out.viewport.height;
    out.hScrollLeft = out.viewport.left;
    out.hScrollLength = out.viewport.width;
    out.vScrollTop = out.viewport.top;
    out.vScrollLeft = out.viewport.left + out.viewport.width;
    out.vScrollLength = out.viewport.height;

    out.hScrollMaximum = scrollMaximum(out.imageBoxWidth - width);
    out.vScrollMaximum = scrollMaximum(out.imageBoxHeight - height);
    out.hScrollVisible = width < out.imageBoxWidth;
    out.vScrollVisible = height < out.imageBoxHeight;

    out.fileNameLeft = (sw - in.fileNameWidth) / 2;
    out.fileNameTop = out.viewport.top - 240;
    out.valuesLeft = (sw - in.valuesWidth) / 2;
    // That is 300 twips below a viewport of full height.
    out.valuesTop = sh - 780;
    return out;
}

}  // namespace quorvix
