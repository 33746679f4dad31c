// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// picAxes: the picture box a plot window draws in. The drawing persists as a picture
// of the canvas's inner size (what Save As Display writes) and is repainted from it;
// the mouse is reported in twips of the inner area.
#include <QFrame>
#include <QImage>

#include <vector>

#include "PlotPicture.h"

namespace quorvix {

class PlotCanvas : public QFrame {
    Q_OBJECT

public:
    explicit PlotCanvas(QWidget* parent = nullptr);

    // The inner area as a drawing surface (twips, the window's font, frame width 1).
    PlotSurface surface() const;
    double twipsPerPixel() const;

    // Replaces the drawing with the items painted on a white picture of the inner size.
    void setItems(const std::vector<PlotItem>& items);
    // An empty white picture.
    void clearDrawing();
    const QImage& picture() const { return picture_; }

signals:
    // Mouse position over the inner area, in twips from its top-left corner.
    void mouseMovedTwips(double x, double y);
    // A drag with the left button from x0 to x1 (twips of the inner area) ended.
    void draggedTwips(double x0, double x1);
    // The same with the right button.
    void rightDraggedTwips(double x0, double x1);
    // A double-click with the left button.
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    double innerX(const QMouseEvent* event) const;

    QImage picture_;
    // While the left (or right) button is held: where it went down and where the mouse
    // is, in pixels of the inner area (the band between them is shaded).
    bool dragging_ = false;
    Qt::MouseButton dragButton_ = Qt::LeftButton;
    double dragFrom_ = 0, dragTo_ = 0;
};

}  // namespace quorvix
