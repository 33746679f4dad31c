// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The main view: display picture, zoom, layout, scrolling, region outlines and the
// mouse over the image.
#include <QAction>
#include <QLabel>

#include "BuildDisplay.h"
#include "DisplayBitmap.h"
#include "MainWindow.h"
#include "MainViewMessages.h"
#include "PictureBoxes.h"
#include "PixelReadout.h"
#include "RoiMouse.h"
#include "WindowNames.h"
#include "Zoom.h"

namespace quorvix {
namespace {

MouseModifiers modifiersOf(Qt::KeyboardModifiers m) {
    // The values are matched by position, so the order shift, control, alt must stay that of the
    // members of MouseModifiers.
    return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier), m.testFlag(Qt::AltModifier)};
}

}  // namespace

void MainWindow::rebuildDisplay() {
    // A failed write has told the user already; the picture then comes from memory.
    pictureHolder_->loadDisplayPicture(session_, buildDisplayBuffer(session_));
}

std::string MainWindow::usableZoomText(const std::string& zoomText) const {
    // A zoom text that is no whole percentage of at least 1 (for example from an edited
    // display settings file) is shown at 100 %.
    return usableZoomPercent(zoomText) ? zoomText : std::string("100");
}

// The size is tried before anything is stored: a refused zoom returns with the old text still in
// the session. Without an image the zoom is skipped, and only the layout and the hiding of the
// outlines take place.
bool MainWindow::refreshView(const std::string& requestedText) {
    if (session_.viewState == MainViewState::Image) {
        const std::string text = usableZoomText(requestedText);
        // The percentage can be taken without a test because usableZoomText has already replaced
        // an unusable text by "100".
        const float scale = zoomScale(*zoomPercent(text), session_.mainZoom.baseFactor);
        if (!zoomImageBox(view_, session_.image.width, session_.image.height, scale)) {
            session_.showError(mainmsg::kCannotEnlarge);
            return false;
        }
        // The corrected text is stored, not the requested one: after a request for "abc" the
        // session holds "100", and later refreshes and zoom steps start from there.
        session_.mainZoom.zoomText = text;
    }
    layoutView();
    redrawRoiRectangles();
    return true;
}

void MainWindow::layoutView() {
    const LayoutResult r = layoutImageView(view_, session_.viewState);
    if (r.paintLogo) imageBox_->setPicture(pictureHolder_->picture());
}

void MainWindow::clearZoomChecks() { zoomMenu_->clearChecks(); }

void MainWindow::checkZoomItem(std::string_view zoomItem) { zoomMenu_->check(zoomItem); }

bool MainWindow::applyZoom(const std::string& zoomText, std::string_view zoomItem) {
    // The check marks change only after the zoom has succeeded, so a refused size leaves the mark
    // on the item that still describes the view.
    if (!refreshView(zoomText)) return false;
    clearZoomChecks();
    checkZoomItem(zoomItem);
    return true;
}

void MainWindow::zoomStep(bool in) {
    const int z = *zoomPercent(usableZoomText(session_.mainZoom.zoomText));
    applyZoom(in ? zoomInText(z) : zoomOutText(z), in ? "mnuImageZoomZoomIn" : "mnuImageZoomZoomOut");
}

void MainWindow::fitZoom(bool height) {
    // The fit is worked out from the view as it stands at 100 %, so that zoom is applied first. If
    // the fitted size is then refused, the view stays at 100 % with that item checked.
    if (!applyZoom("100", "mnuImageZoom100")) return;
    applyZoom(fitZoomText(view_, height), height ? "mnuImageZoomFitToHeight" : "mnuImageZoomFitToWidth");
}

void MainWindow::hideRoiRectangles() {
    roi1Outline_->hide();
    roi2Outline_->hide();
}

void MainWindow::applyOutline(RectangleShape* shape, const RoiOutline& outline) {
    // Without image coordinates in the box, an outline has nothing to be placed against, so it is
    // hidden even if the region is visible.
    if (!outline.visible || !imageBox_->hasImageCoordinates()) {
        shape->hide();
        return;
    }
    shape->place(*imageBox_, outline.left, outline.top, outline.width, outline.height);
    shape->show();
    // Raised on each placing, so that the outline lies above the other widgets in the same parent.
    shape->raise();
}

void MainWindow::applyOutlineChange(const RoiOutlineChange& change) {
    // An outline absent from the change keeps its place; only those the mouse action affected are
    // drawn again.
    if (change.roi1) applyOutline(roi1Outline_, *change.roi1);
    if (change.roi2) applyOutline(roi2Outline_, *change.roi2);
}

void MainWindow::redrawRoiRectangles() {
    if (session_.viewState != MainViewState::Image) {
        hideRoiRectangles();
        return;
    }
    applyOutline(roi1Outline_, roiOutline(session_.roi.roi1, session_.image.height));
    applyOutline(roi2Outline_, roiOutline(session_.roi.roi2, session_.image.height));
}

void MainWindow::showSaturationChange() {
    if (session_.viewState != MainViewState::Image) return;
    rebuildDisplay();
    // The picture is renewed first, then only windows already open are reopened, so that the
    // change does not bring up a window the user had closed.
    refreshView(session_.mainZoom.zoomText);
    for (std::string_view name : {windows::kSpectrum, windows::kCentroid, windows::kRoiDisplay})
        if (registry_.isOpen(name)) registry_.reopen(name);
}

void MainWindow::refreshAnalysisWindows() {
    for (std::string_view name : windows::kAnalysisRefreshOrder)
        if (registry_.isOpen(name)) registry_.reopen(name);
}

void MainWindow::boxPressed(QPointF p, Qt::KeyboardModifiers modifiers) {
    if (session_.viewState != MainViewState::Image) return;
    applyOutlineChange(roiMousePress(session_, pixelAt(session_.image, p.x(), p.y()), modifiersOf(modifiers)));
}

// The modifiers are ignored here because roiMousePress was given those held at the press; a key
// pressed or let go during the drag has no effect through this call.
void MainWindow::boxMoved(QPointF p, Qt::KeyboardModifiers) {
    if (session_.viewState != MainViewState::Image) return;
    const PixelPosition pixel = pixelAt(session_.image, p.x(), p.y());
    const PixelReadout r = pixelReadout(session_, pixel);
    xReading_->setText(QString::fromStdString(r.x));
    yReading_->setText(QString::fromStdString(r.y));
    // Without a wavelength in the readout the label keeps its text, such as "No Cal".
    if (r.wavelength) wavelengthReading_->setText(QString::fromStdString(*r.wavelength));
    greyReading_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    greyReading_->setText(QString::fromStdString(r.greyscale));
    intensityReading_->setText(QString::fromStdString(r.intensity));
    // Uses the same pixel as the readout, so the region being dragged and the numbers shown agree.
    applyOutlineChange(roiMouseMove(session_, pixel));
}

void MainWindow::boxReleased(QPointF, Qt::KeyboardModifiers) {
    if (session_.viewState != MainViewState::Image) return;
    roiMouseRelease(session_);
}

}  // namespace quorvix
