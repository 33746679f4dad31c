// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "RoiDisplayWindow.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include <algorithm>

#include "DialogControls.h"
#include "DisplayBitmap.h"
#include "LargePicture.h"
#include "PictureBoxes.h"
#include "PrintLayout.h"
#include "ProgramInfo.h"
#include "ReadoutFrame.h"
#include "RoiSave.h"
#include "RoiView.h"
#include "SaveNames.h"
#include "Session.h"
#include "Twips.h"
#include "UiServices.h"
#include "WindowNames.h"
#include "WindowRegistry.h"
#include "Zoom.h"
#include "ZoomCustomDialog.h"
#include "MainViewMessages.h"

namespace quorvix {
// Shows the region-of-interest image in a window of its own, with zoom, inversion, readout, saving
// and printing. The constructor builds the controls and menus, then load computes the image and
// shows it at 100 %. Zoom changes pass through refreshView, which scales the image box and stores
// the zoom text; applyZoom adds the menu marks once that has worked. The zoom text and the
// inversion flag live in the session's roiView, where the custom-zoom dialog can read them too.
RoiDisplayWindow::RoiDisplayWindow(Session& session, UiServices& services, WindowRegistry& registry, QWidget* parent)
    : QMainWindow(parent), session_(session), services_(services), registry_(registry) {
    setObjectName(qs(windows::kRoiDisplay));
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Region of Interest Display"));

    central_ = new QWidget(this);
    central_->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(central_);
    // eventFilter lays the view out again on each resize of this inner widget.
    central_->installEventFilter(this);

    view_ = createImageViewControls(central_);
    const ReadoutField readout[] = {kReadoutX, kReadoutY, kReadoutWavelength, kReadoutIntensity, kReadoutGreyscale};
    // The labels come back in the order of the readout array, so the indexes below have to change
    // together with it. Intensity comes before greyscale.
    const std::vector<QLabel*> values = fillReadoutFrame(view_.valuesFrame, readout);
    xReading_ = values[0];
    yReading_ = values[1];
    wavelengthReading_ = values[2];
    intensityReading_ = values[3];
    greyReading_ = values[4];
    connect(view_.imageBox, &ImageBox::mouseMoved, this, [this](QPointF p, Qt::KeyboardModifiers) { boxMoved(p); });

    buildMenus();
    // Comes last because it uses the menu objects and readout labels made above.
    load();
}

void RoiDisplayWindow::buildMenus() {
    QMenu* file = addNamedMenu(nullptr, menuBar(), "mnuFile", "&File");
    QMenu* saveAs = addNamedMenu(file, nullptr, "mnuFileSaveAs", "&Save As");
    connect(addNamedItem(saveAs, "mnuFileSaveAsImage", "&Image.."), &QAction::triggered, this,
            &RoiDisplayWindow::saveAsImage);
    connect(addNamedItem(saveAs, "mnuFileSaveAsDisplay", "&Display..."), &QAction::triggered, this,
            &RoiDisplayWindow::saveAsDisplay);
    connect(addNamedItem(file, "mnuFilePrint", "&Print..."), &QAction::triggered, this, &RoiDisplayWindow::print);
    connect(addNamedItem(file, "mnuFileExit", "&Exit"), &QAction::triggered, this, &QWidget::close);

    QMenu* image = addNamedMenu(nullptr, menuBar(), "mnuImage", "&Image");
    zoomMenu_ = new ZoomMenu(image, {
        .step = [this](bool in) { zoomStep(in); },
        .fit = [this](bool toHeight) { fitZoom(toHeight); },
        .fixed = [this](const std::string& text, std::string_view item) { applyZoom(text, item); },
        .custom = [this] { registry_.reopen(windows::kRoiZoomCustom); },
    });
    invertItem_ = addNamedItem(image, "mnuImageInvertDisplay", "In&vert Display");
    invertItem_->setCheckable(true);
    // The signal is triggered and not toggled: setChecked in load and invertDisplay emits toggled,
    // which would run the inversion again.
    connect(invertItem_, &QAction::triggered, this, &RoiDisplayWindow::invertDisplay);
}

void RoiDisplayWindow::load() {
    // Half the screen, centred on it; on a small screen at least as wide as the readout
    // and the file-name line with half an inch to spare.
    if (const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        const int controls = std::max(view_.valuesFrame->width(), view_.fileNameLabel->width());
        // 720 twips are half an inch, or 48 pixels at 15 twips per pixel. On a screen 1366 pixels
        // wide, half is 683; if the wider control takes 700, the window becomes 748 wide.
        resize(std::max(area.width() / 2, controls + twipsToPixels(720, twipsPerPixel(this))), area.height() / 2);
    }
    // The inner area takes its size now, so that the first zoom and layout see it.
    layout()->activate();
    centreOnScreen(this);

    for (QLabel* label :
         {view_.fileNameLabel, xReading_, yReading_, wavelengthReading_, greyReading_, intensityReading_})
        label->clear();
    if (session_.calibration.available) {
        wavelengthReading_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    } else {
        wavelengthReading_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        wavelengthReading_->setText(QStringLiteral("No Cal"));
    }
    view_.imageBox->resetCoordinates();

    // The ROI image, its histogram, the thresholds and the bitmap file; a failed write
    // has shown its message.
    loadRoiView(session_);
    // Needs the image size and the buffer that loadRoiView has just prepared.
    loadPicture();
    zoomMenu_->clearChecks();
    invertItem_->setChecked(session_.roiView.invertDisplay);
    zoomMenu_->check("mnuImageZoom100");
    // Stored ahead of the refresh, which saves the text only on success; even if it fails, the
    // stored zoom agrees with the checked 100 % item.
    session_.roiView.zoomText = "100";
    refreshView("100");

    const QString caption = QString::fromStdString(roiFileNameCaption(session_));
    QLabel* fileName = view_.fileNameLabel;
    fileName->setText(caption);
    // 6960 twips, or wider for a long name.
    const int needed = fileName->fontMetrics().horizontalAdvance(caption) + 2 * fileName->fontMetrics().averageCharWidth();
    // At 15 twips per pixel the usual width is 464 pixels. A caption that needs 500 with its
    // margin of two average characters gets 500.
    fileName->resize(std::max(twipsToPixels(6960, twipsPerPixel(this)), needed), fileName->height());
    // refreshView laid the view out before the label had its final width, so it is done once more.
    layoutView();
}

void RoiDisplayWindow::loadPicture() {
    const RoiImage& r = session_.roiImage;
    // Four bytes per pixel, so 300 x 200 needs 240000 bytes. A negative side counts as zero, and
    // the size_t operand keeps the product out of int arithmetic.
    const std::size_t pixelBytes = 4 * static_cast<std::size_t>(std::max(r.width, 0)) * std::max(r.height, 0);
    QImage picture;
    // A buffer shorter than the image would be read past its end, so the picture stays null and
    // the holder is cleared. A failed allocation also gives a null QImage and takes the same way
    // out.
    if (pixelBytes > 0 && session_.roiView.buffer.size() >= pixelBytes) picture = uninitializedPicture(r.width, r.height);
    if (picture.isNull()) {
        view_.pictureHolder->clearPicture();
        return;
    }
    // The file holds exactly the buffer: reading it back would only repeat it.
    topDownOpaquePixels(session_.roiView.buffer, r.width, r.height, picture.bits(),
                        static_cast<std::size_t>(picture.bytesPerLine()));
    view_.pictureHolder->setPicture(picture);
}

bool RoiDisplayWindow::refreshView(const std::string& zoomText) {
    // Halving 1 % gives a text that rounds to 0 %: no picture to show.
    const auto z = usableZoomPercent(zoomText);
    // Returns without a message, unlike the failure below, and before anything has changed.
    if (!z) return false;
    const RoiImage& roiImage = session_.roiImage;
    if (!zoomImageBox(view_, roiImage.width, roiImage.height, zoomScale(*z, session_.roiView.baseFactor))) {
        session_.showError(mainmsg::kCannotEnlarge);
        return false;
    }
    // Stored only once the box has accepted the size, so that the next zoom step starts from the
    // zoom on screen.
    session_.roiView.zoomText = zoomText;
    layoutView();
    return true;
}

void RoiDisplayWindow::layoutView() { layoutImageView(view_, MainViewState::Image); }

bool RoiDisplayWindow::applyZoom(const std::string& zoomText, std::string_view zoomItem) {
    // The marks move only after success; otherwise the menu would name a zoom that is not shown.
    if (!refreshView(zoomText)) return false;
    zoomMenu_->clearChecks();
    zoomMenu_->check(zoomItem);
    return true;
}

void RoiDisplayWindow::zoomStep(bool in) {
    // Steps from the stored zoom, or from 100 if that text holds no usable percentage. The mark
    // goes to the step item itself, whatever percentage results.
    const int z = usableZoomPercent(session_.roiView.zoomText).value_or(100);
    applyZoom(in ? zoomInText(z, kRoiZoomStep) : zoomOutText(z, kRoiZoomStep),
              in ? "mnuImageZoomZoomIn" : "mnuImageZoomZoomOut");
}

void RoiDisplayWindow::fitZoom(bool toHeight) {
    // The fit is worked out from the view, so the view is first brought to 100 %. If the fitted
    // zoom is then refused, the picture stays at 100 % with that item checked.
    if (!applyZoom("100", "mnuImageZoom100")) return;
    applyZoom(fitZoomText(view_, toHeight), toHeight ? "mnuImageZoomFitToHeight" : "mnuImageZoomFitToWidth");
}

void RoiDisplayWindow::invertDisplay() {
    // The session's flag decides, and the menu mark is copied from it. The picture has to be made
    // again from the buffer before the refresh, which keeps the current zoom and, by going round
    // applyZoom, the zoom marks.
    toggleRoiInvertDisplay(session_);
    invertItem_->setChecked(session_.roiView.invertDisplay);
    loadPicture();
    refreshView(session_.roiView.zoomText);
}

void RoiDisplayWindow::saveAsImage() {
    const auto chosen = services_.saveFileName(this, QString::fromStdString(defaultRoiImageSaveName(session_.names)),
                                               dialogFilter(kImageFileFilter));
    // No name means that the user cancelled.
    if (!chosen) return;
    // A name without an extension is saved as a BMP; one with an extension the
    // converters cannot write gets the message.
    const auto path = resolveSaveName(session_, chosen->toStdString(), kPictureSaveRule);
    if (!path) return;
    // The caption is rewritten only after the save has succeeded, from the names the session holds
    // at that point.
    if (saveRoiImage(session_, *path))
        view_.fileNameLabel->setText(
            QString::fromStdString(fileNameHeader(session_.names.baseName, session_.names.extension)));
}

void RoiDisplayWindow::saveAsDisplay() {
    // Works from the image box in the window, whereas saveAsImage saves from the session.
    saveImageBoxAs(session_, services_, this, *view_.imageBox, defaultRoiDisplaySaveName(session_.names));
}

void RoiDisplayWindow::print() {
    printImageBox(services_, this, *view_.imageBox, fileNameHeader(session_.names.baseName, session_.names.extension));
}

void RoiDisplayWindow::boxMoved(QPointF p) {
    // Without image coordinates a mouse position has no column or row, so the last readings stay.
    if (!view_.imageBox->hasImageCoordinates()) return;
    const RoiReadout r = roiReadout(session_, p.x(), p.y());
    xReading_->setText(QString::fromStdString(r.x));
    yReading_->setText(QString::fromStdString(r.y));
    // Without a calibration the label keeps "No Cal".
    if (!r.wavelength.empty()) wavelengthReading_->setText(QString::fromStdString(r.wavelength));
    intensityReading_->setText(QString::fromStdString(r.intensity));
    greyReading_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    greyReading_->setText(QString::fromStdString(r.grey));
}

bool RoiDisplayWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == central_ && event->type() == QEvent::Resize) layoutView();
    // Passing the event on, and returning the base class's answer, lets the inner widget handle
    // its own resize.
    return QMainWindow::eventFilter(watched, event);
}

QWidget* createRoiZoomCustomDialog(const ViewPart& view, WindowRegistry& registry, QWidget* parent) {
    // The view is captured by reference and must outlive the dialog. The window is looked up when
    // the value is applied, because the display may have been closed or reopened since; with none
    // open the cast gives null and nothing happens.
    return new ZoomCustomDialog([&view] { return view.roiView.zoomText; },
                                [&registry](const std::string& text) {
                                    auto* window = qobject_cast<RoiDisplayWindow*>(registry.window(windows::kRoiDisplay));
                                    if (window != nullptr) window->applyZoom(text, "mnuImageZoomCustom");
                                },
                                parent);
}

}  // namespace quorvix
