// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The layout of the main window after every resize and zoom: the viewport, the image
// box inside it, the two scroll bars, the file-name line and the readout frame. All
// values are in twips (1440 to the inch).
#include "state/ViewState.h"

namespace quorvix {

// The window is laid out only when its inner area is larger than this.
inline constexpr double kLayoutMinWidth = 1440;
inline constexpr double kLayoutMinHeight = 1848;

// Scroll positions are 16-bit values.
inline constexpr int kMaxScrollPosition = 32767;

struct TwipRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

struct LayoutInput {
    double innerWidth = 0;   // SW: the main window's inner area
    double innerHeight = 0;  // SH
    MainViewState state = MainViewState::Logo;
    double imageBoxWidth = 0;   // outer size of the image box (Image state only)
    double imageBoxHeight = 0;
    double viewportBorder = 0;  // thickness of the viewport's border on one side
    double fileNameWidth = 0;   // the file-name label
    double valuesWidth = 0;     // the readout frame
};

struct LayoutResult {
    bool laidOut = false;  // false: the window is too small, nothing moves
    TwipRect viewport;     // outer rectangle of the viewport, in the window
    double imageBoxWidth = 0;   // image box size (changes in the Logo and Closed states)
    double imageBoxHeight = 0;
    bool paintLogo = false;
    // Scroll bars: their place along the viewport and their range (0 ... maximum).
    double hScrollLeft = 0, hScrollTop = 0, hScrollLength = 0;
    double vScrollLeft = 0, vScrollTop = 0, vScrollLength = 0;
    int hScrollMaximum = 0;
    int vScrollMaximum = 0;
    bool hScrollVisible = false;
    bool vScrollVisible = false;
    double fileNameLeft = 0, fileNameTop = 0;
    double valuesLeft = 0, valuesTop = 0;
};

// The viewport is the inner area less one inch each way, shaped to the logo's aspect
// ratio in the Logo and Closed states, and never larger than the image box; it is
// centred (a little above the middle, leaving room for the readout), the image box is
// put at its top-left corner and both scroll positions go back to 0. A scroll bar is
// visible only when the image box is larger than the viewport in its direction; its
// maximum is the overflow, kept within the 16-bit range of a scroll position.
LayoutResult layoutMainWindow(const LayoutInput& in);

}  // namespace quorvix
