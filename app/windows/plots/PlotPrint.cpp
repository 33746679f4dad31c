// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "PlotPrint.h"

#include <QPainter>
#include <QPrinter>

#include "PlotPainter.h"
#include "UiServices.h"

namespace quorvix {

// Starts the painter before measuring the page, because the surface is measured with the painter's
// own font as the printer renders it; the caller's draw turns that surface into items, painted at
// the printer's twips per pixel.
void printPlot(UiServices& services, QWidget* parent,
               const std::function<std::vector<PlotItem>(const PlotSurface& page)>& draw) {
    QPrinter printer(QPrinter::HighResolution);
    if (!choosePrinter(services, parent, printer)) return;
    QPainter painter;
    if (!painter.begin(&printer)) return;
    const PlotSurface page = plotSurface(printer, painter.font(), printer.width(), printer.height(), 3);
    paintPlotItems(painter, twipsPerDevicePixel(printer), draw(page));
    painter.end();
}

}  // namespace quorvix
