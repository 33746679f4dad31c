// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Printing a plot: the print dialog with the shared orientation and copies, then the
// plot drawn for the page's own width and height with frame width 3.
#include <functional>
#include <vector>

#include "PlotPicture.h"

class QWidget;

namespace quorvix {

class UiServices;

// draw makes the items for the page's surface. A cancelled dialog or any printer
// failure ends the command without a message.
void printPlot(UiServices& services, QWidget* parent,
               const std::function<std::vector<PlotItem>(const PlotSurface& page)>& draw);

}  // namespace quorvix
