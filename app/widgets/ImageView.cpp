// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ImageView.h"

#include <QAction>
#include <QBuffer>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>

#include "AtomicFile.h"
#include "DialogControls.h"
#include "PictureBoxes.h"
#include "PrintLayout.h"
#include "ProgramInfo.h"
#include "SaveImage.h"
#include "SaveNames.h"
#include "Session.h"
#include "Twips.h"
#include "UiServices.h"
#include "Zoom.h"
#include "CoreMessages.h"

namespace quorvix {
namespace {


// Assembles an image view and carries out its zoom, layout, menu, saving and printing. Layout and
// limit checks work in twips while widgets take pixels, so sizes are converted on the way in and
// out. zoomImageBox sets the image box's size; layoutImageView reads that size, so it has to run
// afterwards, and it puts the box and both scroll bars back to zero. ZoomMenu forwards a choice to
// its commands. Saving and printing use the box's stretched picture, not the holder's.
constexpr const char* kZoomItems[] = {
    "mnuImageZoom100",         "mnuImageZoom200",        "mnuImageZoom25",     "mnuImageZoom50",
    "mnuImageZoom75",          "mnuImageZoomCustom",     "mnuImageZoomFitToHeight",
    "mnuImageZoomFitToWidth",  "mnuImageZoomZoomIn",     "mnuImageZoomZoomOut",
};

}  // namespace

ImageViewControls createImageViewControls(QWidget* area) {
    const double tpp = twipsPerPixel(area);
    ImageViewControls v;
    v.area = area;
    v.viewport = new QFrame(area);
    v.viewport->setObjectName(QStringLiteral("picBox1"));
    v.viewport->setFrameStyle(QFrame::Box | QFrame::Plain);
    v.viewport->setLineWidth(1);
    v.viewportArea = new QWidget(v.viewport);
    // The image box is a child of this inner widget, not of the frame, because Qt clips a child to
    // its parent's whole rectangle: placed directly in the frame, a scrolled box would paint over
    // the border.
    v.viewportArea->setGeometry(v.viewport->contentsRect());

    v.imageBox = new ImageBox(v.viewportArea);
    v.imageBox->setObjectName(QStringLiteral("picBox2"));

    v.pictureHolder = new PictureHolder(area);
    v.pictureHolder->setObjectName(QStringLiteral("picBox3"));

    ImageBox* box = v.imageBox;
    v.horizontalScrollBar = new QScrollBar(Qt::Horizontal, area);
    v.horizontalScrollBar->setObjectName(QStringLiteral("hsbBox1"));
    v.horizontalScrollBar->hide();
    // Scroll positions are twips: at 15 twips per pixel, position 300 puts the box at x = -20. The
    // box pointer and the ratio are captured by value because the locals are gone by the time the
    // bar moves.
    QObject::connect(v.horizontalScrollBar, &QScrollBar::valueChanged, box,
                     [box, tpp](int position) { box->move(-twipsToPixels(position, tpp), box->y()); });
    v.verticalScrollBar = new QScrollBar(Qt::Vertical, area);
    v.verticalScrollBar->setObjectName(QStringLiteral("vsbBox1"));
    v.verticalScrollBar->hide();
    QObject::connect(v.verticalScrollBar, &QScrollBar::valueChanged, box,
                     [box, tpp](int position) { box->move(box->x(), -twipsToPixels(position, tpp)); });

    v.fileNameLabel = new QLabel(QStringLiteral("File name: "), area);
    v.fileNameLabel->setObjectName(QStringLiteral("lblFN"));
    v.fileNameLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    v.fileNameLabel->resize(twipsToPixels(6960, tpp), v.fileNameLabel->fontMetrics().height() + 2);

    v.valuesFrame = new QGroupBox(QStringLiteral("Values"), area);
    v.valuesFrame->setObjectName(QStringLiteral("fraValues"));
    return v;
}

bool zoomImageBox(const ImageViewControls& view, int bitmapWidth, int bitmapHeight, float scale) {
    const double tpp = twipsPerPixel(view.area);
    if (!zoomWithinLimit(bitmapWidth * tpp, bitmapHeight * tpp, scale, view.area->width() * tpp,
                         view.area->height() * tpp))
        return false;
    view.imageBox->resize(static_cast<int>(roundHalfEven(bitmapWidth * static_cast<double>(scale))),
                          static_cast<int>(roundHalfEven(bitmapHeight * static_cast<double>(scale))));
    view.imageBox->setPicture(view.pictureHolder->picture());
    // The unscaled size, so that mouse positions map to bitmap pixels at whatever zoom the box
    // has.
    view.imageBox->setImageCoordinates(bitmapWidth, bitmapHeight);
    return true;
}

// Divides by the box's present size. With an inner height of 250 and a bitmap 500 high at 100 %,
// that is 250 / 500, a half; with the box already at 200 % it would be 250 / 1000, a quarter.
std::string fitZoomText(const ImageViewControls& view, bool toHeight) {
    const QRect inner = view.viewport->contentsRect();
    return fitZoomText(toHeight ? inner.height() : inner.width(),
                       toHeight ? view.imageBox->height() : view.imageBox->width());
}

LayoutResult layoutImageView(const ImageViewControls& v, MainViewState state) {
    const double tpp = twipsPerPixel(v.area);
    LayoutInput in;
    in.innerWidth = v.area->width() * tpp;
    in.innerHeight = v.area->height() * tpp;
    in.state = state;
    in.imageBoxWidth = v.imageBox->width() * tpp;
    in.imageBoxHeight = v.imageBox->height() * tpp;
    in.viewportBorder = v.viewport->frameWidth() * tpp;
    in.fileNameWidth = v.fileNameLabel->width() * tpp;
    in.valuesWidth = v.valuesFrame->width() * tpp;
    const LayoutResult r = layoutMainWindow(in);
    if (!r.laidOut) return r;

    v.viewport->setGeometry(twipsRect(r.viewport.left, r.viewport.top, r.viewport.width, r.viewport.height, tpp));
    v.viewportArea->setGeometry(v.viewport->contentsRect());
    // In the Image state the size set by zoomImageBox stands; overwriting it here would undo the
    // zoom.
    if (state != MainViewState::Image)
        v.imageBox->resize(twipsToPixels(r.imageBoxWidth, tpp), twipsToPixels(r.imageBoxHeight, tpp));
    v.imageBox->move(0, 0);

    QScrollBar* h = v.horizontalScrollBar;
    QScrollBar* vs = v.verticalScrollBar;
    const int barHeight = h->sizeHint().height();
    const int barWidth = vs->sizeHint().width();
    // New ranges and values would otherwise emit valueChanged halfway through and move the box.
    // With signals off, the values of 0 must match the box's move to (0, 0) above.
    for (QScrollBar* bar : {h, vs}) bar->blockSignals(true);
    h->setGeometry(twipsToPixels(r.hScrollLeft, tpp), twipsToPixels(r.hScrollTop, tpp),
                   twipsToPixels(r.hScrollLength, tpp), barHeight);
    vs->setGeometry(twipsToPixels(r.vScrollLeft, tpp), twipsToPixels(r.vScrollTop, tpp), barWidth,
                    twipsToPixels(r.vScrollLength, tpp));
    h->setRange(0, r.hScrollMaximum);
    vs->setRange(0, r.vScrollMaximum);
    h->setValue(0);
    vs->setValue(0);
    // Steps are twips like the positions: 15 * 15 = 225 at 15 twips per pixel, which scrolls 15
    // pixels.
    h->setSingleStep(static_cast<int>(15 * tpp));
    vs->setSingleStep(static_cast<int>(15 * tpp));
    h->setPageStep(std::max(1, static_cast<int>(r.viewport.width)));
    vs->setPageStep(std::max(1, static_cast<int>(r.viewport.height)));
    for (QScrollBar* bar : {h, vs}) bar->blockSignals(false);
    h->setVisible(r.hScrollVisible);
    vs->setVisible(r.vScrollVisible);

    v.fileNameLabel->move(twipsToPixels(r.fileNameLeft, tpp), twipsToPixels(r.fileNameTop, tpp));
    // Kept inside the window when the font makes the frame taller than the layout expects.
    const int valuesTop = std::min(twipsToPixels(r.valuesTop, tpp), v.area->height() - v.valuesFrame->height() - 2);
    v.valuesFrame->move(twipsToPixels(r.valuesLeft, tpp), valuesTop);
    return r;
}

// The image menu owns this object as its QObject parent. All four commands must be set, since they
// are called without a test and an empty std::function throws std::bad_function_call.
ZoomMenu::ZoomMenu(QMenu* imageMenu, Commands commands) : QObject(imageMenu), commands_(std::move(commands)) {
    menu_ = imageMenu->addMenu(QStringLiteral("&Zoom"));
    menu_->setObjectName(QStringLiteral("mnuImageZoom"));
    const auto add = [this](const char* name, const char* caption, auto command) {
        QAction* a = menu_->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(name));
        a->setCheckable(true);
        // Choosing an item toggles its mark by itself; the marks are put back at once
        // and change only when a zoom has been applied.
        connect(a, &QAction::triggered, this, [this, command] {
            // Ahead of the command, so that no false mark shows while it runs; a zoom that
            // succeeds can then move the mark through check.
            showChecks();
            command();
        });
    };
    add("mnuImageZoomZoomIn", "Zoom &In", [this] { commands_.step(true); });
    add("mnuImageZoomZoomOut", "Zoom &Out", [this] { commands_.step(false); });
    add("mnuImageZoomFitToHeight", "Fit to &Height", [this] { commands_.fit(true); });
    add("mnuImageZoomFitToWidth", "Fit to &Width", [this] { commands_.fit(false); });
    const struct {
        const char* name;
        const char* caption;
        const char* text;
    } fixedZooms[] = {{"mnuImageZoom25", "&25%", "25"},
                      {"mnuImageZoom50", "&50%", "50"},
                      {"mnuImageZoom75", "&75%", "75"},
                      {"mnuImageZoom100", "&100%", "100"},
                      {"mnuImageZoom200", "2&00%", "200"}};
    for (const auto& z : fixedZooms) {
        // The closure keeps its own copies. The item name reaches the command as a view into that
        // copy, and check copies what it receives into checked_.
        const std::string name = z.name;
        const std::string text = z.text;
        add(z.name, z.caption, [this, name, text] { commands_.fixed(text, name); });
    }
    add("mnuImageZoomCustom", "&Custom...", [this] { commands_.custom(); });
}

void ZoomMenu::clearChecks() {
    checked_.clear();
    showChecks();
}

void ZoomMenu::check(std::string_view item) {
    checked_ = item;
    showChecks();
}

// setChecked emits toggled but not triggered, so restoring the marks does not run a command again.
// Items are found by object name: one added in the constructor but left out of kZoomItems would
// keep the mark its own click gave it.
void ZoomMenu::showChecks() {
    for (const char* name : kZoomItems)
        if (auto* a = menu_->findChild<QAction*>(QString::fromUtf8(name))) a->setChecked(checked_ == name);
}

void savePictureAs(Session& session, UiServices& services, QWidget* parent, const QImage& picture,
                   const std::string& defaultName, const SaveNameRule& rule) {
    const auto chosen = services.saveFileName(parent, qs(defaultName), dialogFilter(kImageFileFilter));
    if (!chosen) return;
    const auto name = resolveSaveName(session, chosen->toStdString(), rule);
    if (!name) return;
    const std::string& path = *name;
    // A 24-bit BMP under the name; the engine converts it when the name asks for FITS
    // or PGM.
    // Encoded in memory and written whole or not at all: a failed save keeps the
    // previous file, and a link planted at the name is replaced, not written through.
    QByteArray bmp;
    QBuffer buffer(&bmp);
    // The conditions stop at the first failure, so the file is not touched until the whole BMP is
    // in memory. The format is named outright because the extension may be another one.
    if (!buffer.open(QIODevice::WriteOnly) || !picture.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP") ||
        !writeFileAtomically(path, bmp.constData(), static_cast<std::size_t>(bmp.size()))) {
        session.showError(msg::kWriteOutputFile);
        return;
    }
    savePictureConverted(session, path);
}

// Saves at the current zoom: a bitmap 512 wide at 200 % makes the box 1024 wide, and without its
// one-pixel border on either side the saved picture is 1022 wide.
void saveImageBoxAs(Session& session, UiServices& services, QWidget* parent, const ImageBox& box,
                    const std::string& defaultName) {
    // The picture as the view shows it, without the region outlines.
    savePictureAs(session, services, parent, box.renderedPicture(), defaultName, kPictureSaveRule);
}

void printImageBox(UiServices& services, QWidget* parent, const ImageBox& box, const std::string& header) {
    QPrinter printer(QPrinter::HighResolution);
    // A cancelled dialog or any printer failure ends the command without a message.
    if (!choosePrinter(services, parent, printer)) return;
    QPainter painter;
    if (!painter.begin(&printer)) return;
    const QString text = qs(header);
    // Measured after begin, when the painter's font metrics are those of the printer and not of
    // the screen; otherwise the header would be centred by a wrong width.
    const QFontMetrics metrics = painter.fontMetrics();
    const PrintPlacement p = printPlacement(printer.width(), printer.height(), metrics.horizontalAdvance(text));
    // drawText takes the baseline, so the ascent is added: a top of 100 and an ascent of 30 draw
    // at 130.
    painter.drawText(QPointF(p.headerLeft, p.headerTop + metrics.ascent()), text);
    painter.drawImage(QRectF(p.pictureLeft, p.pictureTop, p.pictureWidth, p.pictureHeight), box.renderedPicture());
    painter.end();
}

}  // namespace quorvix
