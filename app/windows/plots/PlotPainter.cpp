// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "PlotPainter.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

namespace quorvix {
namespace {

// Connects plots laid out in twips with Qt devices that work in pixels. One way, a device's size
// and font become a surface in twips against which a plot can be laid out; the other way, the
// finished items are divided by the same scale and painted. The layout fits only if the painter
// has the font and scale its surface was made with.
QColor qColor(const PlotColor& c) { return QColor(c.red, c.green, c.blue); }

QPen pen(const PlotColor& color, int width, bool dashed) {
    QPen p(qColor(color));
    p.setWidth(width);
    p.setStyle(dashed ? Qt::DashLine : Qt::SolidLine);
    // A flat cap ends a line exactly at its end point instead of half a pen width beyond it.
    p.setCapStyle(Qt::FlatCap);
    return p;
}

}  // namespace

// An inch has 1440 twips, so 96 dots per inch give 15 twips per pixel. A device that reports no
// resolution is taken as 96, which also avoids a division by zero.
double twipsPerDevicePixel(const QPaintDevice& device) {
    const int dpi = device.logicalDpiX();
    return 1440.0 / (dpi > 0 ? dpi : 96);
}

PlotSurface plotSurface(const QPaintDevice& device, const QFont& font, int widthPixels, int heightPixels,
                        int frameWidth) {
    const double tpp = twipsPerDevicePixel(device);
    PlotSurface surface;
    surface.width = widthPixels * tpp;
    surface.height = heightPixels * tpp;
    surface.frameWidth = frameWidth;
    // QPaintDevice is not copyable: the metrics are taken now and kept by value.
    const QFontMetricsF metrics(font, &device);
    surface.measure = [metrics, tpp](std::string_view text) {
        const QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        // A text 40 pixels wide at 15 twips per pixel is reported as 600 twips.
        return TextSize{metrics.horizontalAdvance(t) * tpp, metrics.height() * tpp};
    };
    return surface;
}

// Items are painted in list order, so later ones cover earlier ones. The caller must set the
// painter's font beforehand, as both the text and its ascent come from it.
void paintPlotItems(QPainter& painter, double tpp, const std::vector<PlotItem>& items) {
    const auto at = [tpp](const PlotPoint& p) { return QPointF(p.x / tpp, p.y / tpp); };
    const QFontMetricsF metrics = QFontMetricsF(painter.font(), painter.device());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Without a brush the rectangles are outlines and leave what lies inside them visible.
    painter.setBrush(Qt::NoBrush);
    for (const PlotItem& item : items) {
        if (const auto* line = std::get_if<PlotLine>(&item)) {
            painter.setPen(pen(line->color, line->width, line->dashed));
            painter.drawLine(at(line->from), at(line->to));
        } else if (const auto* rect = std::get_if<PlotRectangle>(&item)) {
            painter.setPen(pen(rect->color, rect->width, false));
            painter.drawRect(QRectF(at({rect->left, rect->top}), at({rect->right, rect->bottom})));
        } else if (const auto* text = std::get_if<PlotText>(&item)) {
            painter.setPen(Qt::black);
            // drawText wants the baseline, while the item gives the top: a top of 300 twips at 15
            // per pixel is 20, and an ascent of 12 puts the baseline at 32.
            painter.drawText(QPointF(text->left / tpp, text->top / tpp + metrics.ascent()),
                             QString::fromStdString(text->text));
        } else if (const auto* curve = std::get_if<PlotPolyline>(&item)) {
            if (curve->points.empty()) continue;
            painter.setPen(pen(curve->color, curve->width, false));
            QPolygonF polygon;
            polygon.reserve(static_cast<qsizetype>(curve->points.size()));
            for (const PlotPoint& p : curve->points) polygon << at(p);
            painter.drawPolyline(polygon);
        }
    }
    // Gives the caller back its own pen, brush and render hints.
    painter.restore();
}

}  // namespace quorvix
