// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Window geometry given in twips (1440 to the inch) converted to the screen's pixels.
#include <QRect>
#include <QWidget>

#include "NumberFormat.h"

namespace quorvix {

inline double twipsPerPixel(const QWidget* widget) {
    const int dpi = widget->logicalDpiX();
    return 1440.0 / (dpi > 0 ? dpi : 96);
}

// Nearest pixel, halves to even.
inline int twipsToPixels(double twips, double perPixel) { return static_cast<int>(roundHalfEven(twips / perPixel)); }

inline QRect twipsRect(double left, double top, double width, double height, double perPixel) {
    return {twipsToPixels(left, perPixel), twipsToPixels(top, perPixel), twipsToPixels(width, perPixel),
            twipsToPixels(height, perPixel)};
}

// Centres a top-level window on its screen.
void centreOnScreen(QWidget* window);

}  // namespace quorvix
