// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "PictureBoxes.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <new>
#include <system_error>

#include "DisplayBitmapRead.h"
#include "LargePicture.h"

namespace quorvix {

PictureHolder::PictureHolder(QObject* parent) : QObject(parent) {}

bool PictureHolder::loadPicture(const QString& path) {
    QImage loaded;
    if (!loaded.load(path)) {
        picture_ = QImage();
        return false;
    }
    picture_ = loaded.convertToFormat(QImage::Format_RGB32);
    return true;
}

bool PictureHolder::loadDisplayPicture(const Session& session, bool bitmapWritten) {
    // Never through Qt's decoders: the file in the temporary folder is read only when it
    // is the bitmap just written, in the program's own layout.
    QImage own;
    QImage prepared = prepared_.valid() ? prepared_.get() : QImage();
    const auto destination = [&own, &prepared](std::int32_t width, std::int32_t height,
                                               std::size_t& stride) -> std::uint8_t* {
        own = prepared.size() == QSize(width, height) ? std::move(prepared) : uninitializedPicture(width, height);
        if (own.isNull()) return nullptr;
        stride = static_cast<std::size_t>(own.bytesPerLine());
        return own.bits();
    };
    if (!readDisplayPicture(session, bitmapWritten, destination)) {
        picture_ = QImage();
        return false;
    }
    picture_ = std::move(own);
    return true;
}

void PictureHolder::preparePicture(int width, int height) {
    // Only a head start: without memory or a thread, loadPicture makes the picture itself.
    try {
        prepared_ = std::async(std::launch::async, [width, height] {
            try {
                QImage picture = uninitializedPicture(width, height);
                touchPicture(picture);
                return picture;
            } catch (const std::bad_alloc&) {
                return QImage();
            }
        });
    } catch (const std::system_error&) {
        prepared_ = {};
    }
}

void PictureHolder::setPicture(const QImage& picture) { picture_ = picture.convertToFormat(QImage::Format_RGB32); }

void PictureHolder::clearPicture() { picture_ = QImage(); }

ImageBox::ImageBox(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImageBox::setPicture(const QImage& picture) {
    // The same picture again (a zoom or a layout hands it over each time) keeps the
    // shown copy while the box keeps its size.
    if (picture.cacheKey() == picture_.cacheKey() && !picture_.isNull()) return;
    picture_ = picture;
    shown_ = QImage();
    update();
}

void ImageBox::clearPicture() {
    picture_ = QImage();
    shown_ = QImage();
    update();
}

void ImageBox::setImageCoordinates(int width, int height) {
    coordWidth_ = width;
    coordHeight_ = height;
}

void ImageBox::resetCoordinates() { coordWidth_ = coordHeight_ = 0; }

QRect ImageBox::innerRect() const { return rect().adjusted(kBorder, kBorder, -kBorder, -kBorder); }

namespace {

// Image units per pixel along one direction: the inner extent covers width - 1 units.
double unitsPerPixel(int coordExtent, int pixelExtent) {
    if (pixelExtent <= 0) return 0.0;
    return static_cast<double>(std::max(coordExtent - 1, 0)) / pixelExtent;
}

}  // namespace

QPointF ImageBox::toImage(QPointF p) const {
    const QRect inner = innerRect();
    if (!hasImageCoordinates()) return p - QPointF(inner.topLeft());
    return {1.0 + (p.x() - inner.left()) * unitsPerPixel(coordWidth_, inner.width()),
            1.0 + (p.y() - inner.top()) * unitsPerPixel(coordHeight_, inner.height())};
}

QPointF ImageBox::toWidget(QPointF u) const {
    const QRect inner = innerRect();
    if (!hasImageCoordinates()) return u + QPointF(inner.topLeft());
    const double sx = coordWidth_ > 1 ? static_cast<double>(inner.width()) / (coordWidth_ - 1) : 0.0;
    const double sy = coordHeight_ > 1 ? static_cast<double>(inner.height()) / (coordHeight_ - 1) : 0.0;
    return {inner.left() + (u.x() - 1.0) * sx, inner.top() + (u.y() - 1.0) * sy};
}

const QImage& ImageBox::shownPicture() const {
    const QSize size = innerRect().size().expandedTo(QSize(1, 1));
    if (shown_.size() == size) return shown_;
    if (picture_.size() == size && picture_.format() == QImage::Format_RGB32) {
        shown_ = picture_;  // shown at its own size: shared, not copied
        return shown_;
    }
    // Stretched once here, not on every paint: a paint then only copies the part it
    // shows, whatever the zoom.
    shown_ = QImage(size, QImage::Format_RGB32);
    QPainter painter(&shown_);
    painter.fillRect(shown_.rect(), palette().color(QPalette::Base));
    if (!picture_.isNull()) painter.drawImage(shown_.rect(), picture_);
    return shown_;
}

QImage ImageBox::renderedPicture() const { return shownPicture(); }

void ImageBox::resizeEvent(QResizeEvent*) {
    // Only the copy of the old size goes; the next paint makes the new one.
    if (shown_.size() != innerRect().size().expandedTo(QSize(1, 1))) shown_ = QImage();
}

void ImageBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect inner = innerRect();
    const QRect exposed = event->rect() & inner;
    if (exposed.isEmpty()) return;
    painter.drawImage(exposed, shownPicture(), exposed.translated(-inner.topLeft()));
}

void ImageBox::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(toImage(event->position()), event->modifiers());
}

void ImageBox::mouseMoveEvent(QMouseEvent* event) { emit mouseMoved(toImage(event->position()), event->modifiers()); }

void ImageBox::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseReleased(toImage(event->position()), event->modifiers());
}

RectangleShape::RectangleShape(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void RectangleShape::place(const ImageBox& box, double left, double top, double width, double height) {
    const QPointF a = box.toWidget({left, top});
    const QPointF b = box.toWidget({left + width, top + height});
    const int x0 = static_cast<int>(std::lround(std::min(a.x(), b.x())));
    const int y0 = static_cast<int>(std::lround(std::min(a.y(), b.y())));
    const int x1 = static_cast<int>(std::lround(std::max(a.x(), b.x())));
    const int y1 = static_cast<int>(std::lround(std::max(a.y(), b.y())));
    setGeometry(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    update();
}

void RectangleShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QColor(0, 0, 255));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace quorvix
