// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Paints the engine's plot drawing items with a QPainter. Items are in twips of the
// surface; the painter works in device pixels, so every coordinate is divided by the
// device's twips per pixel (15 on a 96-dpi screen, 1.2 on a 1200-dpi printer page),
// text keeps the font's size on the device, and line widths are device pixels (1 on
// the screen, the frame and curve 3 on the printer).
#include <QFont>

#include <vector>

#include "PlotPicture.h"

class QPainter;
class QPaintDevice;

namespace quorvix {

// Twips per device pixel of a paint device.
double twipsPerDevicePixel(const QPaintDevice& device);

// A surface of widthPixels x heightPixels device pixels on device, measured in twips
// with font as it renders there.
PlotSurface plotSurface(const QPaintDevice& device, const QFont& font, int widthPixels, int heightPixels,
                        int frameWidth);

// Paints the items in order, with the painter's current font; origin at the painter's
// current (0, 0).
void paintPlotItems(QPainter& painter, double twipsPerPixel, const std::vector<PlotItem>& items);

}  // namespace quorvix
