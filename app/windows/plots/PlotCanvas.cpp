// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "PlotCanvas.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "PlotPainter.h"

namespace quorvix {

// Keeps the plot as an image and repaints from it, so an expose or a moving drag band needs no new
// drawing of the items. Mouse handling works in pixels of the inner area and converts to twips
// only when it emits a signal. A press starts a drag, moves extend it, and the release of the same
// button reports it to the signal for that button.
PlotCanvas::PlotCanvas(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    // Without tracking, Qt sends moves only while a button is held, and the readout would not
    // follow a free mouse.
    setMouseTracking(true);
    setAutoFillBackground(false);
}

double PlotCanvas::twipsPerPixel() const { return twipsPerDevicePixel(*this); }

PlotSurface PlotCanvas::surface() const {
    const QRect inner = contentsRect();
    return plotSurface(*this, font(), inner.width(), inner.height(), 1);
}

void PlotCanvas::clearDrawing() {
    // At least one pixel each way: an image of zero size is null, and setItems could not paint on
    // it.
    const QSize size = contentsRect().size().expandedTo(QSize(1, 1));
    picture_ = QImage(size, QImage::Format_RGB32);
    // The picture renders text as the screen does, so the items measured on the
    // canvas fit where they are placed.
    const int dotsPerMeter = static_cast<int>(logicalDpiX() / 0.0254 + 0.5);
    // At 96 dots per inch, 96 / 0.0254 + 0.5 = 3780.03 is cut to 3780.
    picture_.setDotsPerMeterX(dotsPerMeter);
    picture_.setDotsPerMeterY(static_cast<int>(logicalDpiY() / 0.0254 + 0.5));
    picture_.fill(Qt::white);
    update();
}

void PlotCanvas::setItems(const std::vector<PlotItem>& items) {
    clearDrawing();
    QPainter painter(&picture_);
    // The same font that surface() measures with, so the texts take the room planned for them.
    painter.setFont(font());
    paintPlotItems(painter, twipsPerPixel(), items);
    painter.end();
    update();
}

void PlotCanvas::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inner = contentsRect();
    if (picture_.isNull())
        painter.fillRect(inner, Qt::white);
    else
        painter.drawImage(inner.topLeft(), picture_);
    // The band is painted over the picture on the widget only, so it does not get into picture().
    // A drag from 120 back to 80 gives left = 80 and a width of 40.
    if (dragging_) {
        const double left = std::min(dragFrom_, dragTo_);
        const QRectF band(inner.left() + left, inner.top(), std::abs(dragTo_ - dragFrom_), inner.height());
        const QColor shade = dragButton_ == Qt::LeftButton ? QColor(0, 0, 255, 40) : QColor(0, 160, 0, 40);
        // While a button is held the mouse is followed beyond the canvas too, so the band is cut
        // to the inner area.
        painter.fillRect(band.intersected(QRectF(inner)), shade);
    }
}

double PlotCanvas::innerX(const QMouseEvent* event) const { return event->position().x() - contentsRect().left(); }

void PlotCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position() - QPointF(contentsRect().topLeft());
    const double tpp = twipsPerPixel();
    if (dragging_) {
        dragTo_ = p.x();
        update();
    }
    emit mouseMovedTwips(p.x() * tpp, p.y() * tpp);
}

// The first button owns the drag; a second one pressed meanwhile does not restart it.
void PlotCanvas::mousePressEvent(QMouseEvent* event) {
    if (dragging_ || (event->button() != Qt::LeftButton && event->button() != Qt::RightButton))
        return QFrame::mousePressEvent(event);
    dragging_ = true;
    dragButton_ = event->button();
    dragFrom_ = dragTo_ = innerX(event);
}

void PlotCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != dragButton_) return QFrame::mouseReleaseEvent(event);
    // The drag ends and the band is erased before the test for a click, so a click leaves no
    // shading behind.
    dragging_ = false;
    dragTo_ = innerX(event);
    update();
    // A click (the mouse moved a few pixels at most) is no drag.
    if (std::abs(dragTo_ - dragFrom_) < 4) return;
    // The ends are reported in the order of the drag: x0 is greater than x1 when it ran from right
    // to left.
    const double tpp = twipsPerPixel();
    if (dragButton_ == Qt::LeftButton)
        emit draggedTwips(dragFrom_ * tpp, dragTo_ * tpp);
    else
        emit rightDraggedTwips(dragFrom_ * tpp, dragTo_ * tpp);
}

// Qt sends this in place of the second press, so no new drag starts, and the release that follows
// finds dragging_ false and reports nothing.
void PlotCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QFrame::mouseDoubleClickEvent(event);
    dragging_ = false;
    update();
    emit doubleClicked();
}

}  // namespace quorvix
