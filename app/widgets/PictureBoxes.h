// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The picture boxes of an image view: the holder of the unscaled picture, the image box
// that shows it stretched (and reports the mouse in image coordinates), and the
// rectangle outlines drawn on the image box.
#include <future>

#include <QImage>
#include <QPointF>
#include <QWidget>

class QMouseEvent;
class QPaintEvent;
class QResizeEvent;

namespace quorvix {

struct Session;

// Holds the unscaled picture of an image view, one screen pixel per picture pixel; the
// image box shows it stretched. Not a widget: only its object name makes it findable
// among the view's controls.
class PictureHolder : public QObject {
    Q_OBJECT

public:
    explicit PictureHolder(QObject* parent = nullptr);
    // Loads a picture of the program's own installation (the logo) with the platform's
    // decoders; an unreadable file leaves the holder empty. Returns whether a picture
    // was loaded.
    bool loadPicture(const QString& path);
    // Loads the display picture after a rebuild (readDisplayPicture: the display bitmap
    // when it was written, read in the program's own layout only, else the display
    // buffer). Without a picture the holder is left empty. Returns whether it has one.
    bool loadDisplayPicture(const Session& session, bool bitmapWritten);
    // Starts making memory for a width x height picture on another thread, for the next
    // loadDisplayPicture to read into: the first touch of a fresh 100 MB block is slow,
    // and it can happen while the bitmap file is still being written.
    void preparePicture(int width, int height);
    // Takes a picture already in memory (what loadDisplayPicture would have read).
    void setPicture(const QImage& picture);
    void clearPicture();
    const QImage& picture() const { return picture_; }

private:
    QImage picture_;
    std::future<QImage> prepared_;
};

// The image box: a one-pixel border around an inner area over which its picture is
// stretched. While it has an image coordinate system, x runs from 1 at the inner left
// edge to width at the inner right edge and y from 1 at the inner top edge to height at
// the inner bottom edge.
class ImageBox : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBorder = 1;

    explicit ImageBox(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    void clearPicture();
    const QImage& picture() const { return picture_; }

    void setImageCoordinates(int width, int height);
    void resetCoordinates();
    bool hasImageCoordinates() const { return coordWidth_ > 0; }

    QRect innerRect() const;
    // Image coordinates of a point in the widget, and back.
    QPointF toImage(QPointF widgetPoint) const;
    QPointF toWidget(QPointF imagePoint) const;

    // The inner area as shown: the picture stretched to it, without anything drawn on
    // top (the outlines are separate widgets).
    QImage renderedPicture() const;
    // The same, kept until the picture or the box's size changes: what paints copy from.
    const QImage& shownPicture() const;

signals:
    void mousePressed(QPointF imagePoint, Qt::KeyboardModifiers modifiers);
    void mouseMoved(QPointF imagePoint, Qt::KeyboardModifiers modifiers);
    void mouseReleased(QPointF imagePoint, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    mutable QImage shown_;  // picture_ at the inner area's size, made when first painted
    int coordWidth_ = 0;
    int coordHeight_ = 0;
};

// A rectangle outline on an image box, one pixel wide, in blue (RGB 0, 0, 255). It
// lets the mouse through to the image box.
class RectangleShape : public QWidget {
    Q_OBJECT

public:
    explicit RectangleShape(QWidget* parent = nullptr);
    // Places the outline from a rectangle in image coordinates of the image box.
    void place(const ImageBox& box, double left, double top, double width, double height);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quorvix
