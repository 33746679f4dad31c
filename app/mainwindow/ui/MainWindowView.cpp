// The main view: display picture, zoom, layout, scrolling, region outlines and the
// mouse over the image.
#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>

#include "BuildDisplay.h"
#include "DisplayBitmap.h"
#include "MainWindow.h"
#include "mainwindow/Messages.h"
#include "NumberFormat.h"
#include "PictureBoxes.h"
#include "PixelReadout.h"
#include "RoiMouse.h"
#include "Twips.h"
#include "ViewLayout.h"
#include "WindowNames.h"
#include "Zoom.h"

namespace quorvix {
namespace {

// The zoom items that share one check mark. showZoomCheck walks this list, so an item missing from
// it would neither gain nor lose its mark.
constexpr const char* kZoomItems[] = {
    "mnuImageZoom100",         "mnuImageZoom200",        "mnuImageZoom25",     "mnuImageZoom50",
    "mnuImageZoom75",          "mnuImageZoomCustom",     "mnuImageZoomFitToHeight",
    "mnuImageZoomFitToWidth",  "mnuImageZoomZoomIn",     "mnuImageZoomZoomOut",
};

MouseModifiers modifiersOf(Qt::KeyboardModifiers m) {
    return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier), m.testFlag(Qt::AltModifier)};
}

}  // namespace

// The new picture reaches picBox3_ only. refreshView passes it on to picBox2_, so that has to run
// afterwards for the view to show the change.
void MainWindow::rebuildDisplay() {
    buildDisplayBuffer(session_);
    // Whatever the file holds is loaded; a failed write has told the user already.
    picBox3_->loadPicture(QString::fromStdString(displayBitmapPath(session_)));
}

// Callers dereference zoomPercent of the result without a test, which relies on this method
// returning a text that parses to 1 or more.
std::string MainWindow::usableZoomText(const std::string& zoomText) const {
    // A zoom text that is no whole percentage of at least 1 (for example from an edited
    // display settings file) is shown at 100 %.
    const auto z = zoomPercent(zoomText);
    // The text is returned as given and not rounded, so 57.50 stays 57.50 in the session even
    // though it is scaled as 58 %.
    return z && *z >= 1 ? zoomText : std::string("100");
}

// Returns false only when the enlarged image would pass the size limit. Outside the Image state
// the requested text is ignored, and the layout and outlines are still brought up to date.
bool MainWindow::refreshView(const std::string& requestedText) {
    if (session_.viewState == MainViewState::Image) {
        const std::string text = usableZoomText(requestedText);
        const float scale = zoomScale(*zoomPercent(text), session_.mainZoom.baseFactor);
        const double tpp = twipsPerPixel();
        const int bitmapWidth = session_.image.width;
        const int bitmapHeight = session_.image.height;
        // This test comes before anything is stored or resized, so a refused zoom leaves the
        // session's zoom text, the picture box and the layout as they were.
        if (!zoomWithinLimit(bitmapWidth * tpp, bitmapHeight * tpp, scale, central_->width() * tpp,
                             central_->height() * tpp)) {
            session_.showError(mainmsg::kCannotEnlarge);
            return false;
        }
        session_.mainZoom.zoomText = text;
        picBox2_->resize(static_cast<int>(roundHalfEven(bitmapWidth * static_cast<double>(scale))),
                         static_cast<int>(roundHalfEven(bitmapHeight * static_cast<double>(scale))));
        picBox2_->setPicture(picBox3_->picture());
        // The unscaled bitmap size is passed although the box has its scaled size, so that
        // positions in the box can be given in image pixels at any zoom. applyOutline hides the
        // outlines of a box without such coordinates.
        picBox2_->setImageCoordinates(bitmapWidth, bitmapHeight);
    }
    // The order matters: layoutView reads the size just given to picBox2_, and the outlines are
    // placed on the box once it has its final geometry.
    layoutView();
    redrawRoiRectangles();
    return true;
}

// Gathers the widget sizes in twips, lets layoutMainWindow do the arithmetic and turns the result
// back into pixels. Every completed layout puts the image back at its top left corner with both
// scroll bars at 0.
void MainWindow::layoutView() {
    const double tpp = twipsPerPixel();
    LayoutInput in;
    in.innerWidth = central_->width() * tpp;
    in.innerHeight = central_->height() * tpp;
    in.state = session_.viewState;
    in.imageBoxWidth = picBox2_->width() * tpp;
    in.imageBoxHeight = picBox2_->height() * tpp;
    in.viewportBorder = picBox1_->frameWidth() * tpp;
    in.fileNameWidth = lblFN_->width() * tpp;
    in.valuesWidth = fraValues_->width() * tpp;
    const LayoutResult r = layoutMainWindow(in);
    // In a window too small to lay out, all widgets keep their previous geometry.
    if (!r.laidOut) return;

    const QRect viewport = twipsRect(r.viewport.left, r.viewport.top, r.viewport.width, r.viewport.height, tpp);
    picBox1_->setGeometry(viewport);
    // Read after the frame has its new geometry, because contentsRect depends on it; the inner
    // area then covers the frame's inside without its border.
    viewportArea_->setGeometry(picBox1_->contentsRect());
    // In the Image state refreshView has already sized the box from the zoom. In the other states
    // the layout decides the size, so it is applied here.
    if (session_.viewState != MainViewState::Image) {
        picBox2_->resize(twipsToPixels(r.imageBoxWidth, tpp), twipsToPixels(r.imageBoxHeight, tpp));
        if (r.paintLogo) picBox2_->setPicture(picBox3_->picture());
    }
    picBox2_->move(0, 0);

    const int barHeight = hsbBox1_->sizeHint().height();
    const int barWidth = vsbBox1_->sizeHint().width();
    // With signals blocked, changing range and value sends no valueChanged while the bars are half
    // set up. The box already stands at the origin, which matches the value 0 set below.
    for (QScrollBar* bar : {hsbBox1_, vsbBox1_}) bar->blockSignals(true);
    hsbBox1_->setGeometry(twipsToPixels(r.hScrollLeft, tpp), twipsToPixels(r.hScrollTop, tpp),
                          twipsToPixels(r.hScrollLength, tpp), barHeight);
    vsbBox1_->setGeometry(twipsToPixels(r.vScrollLeft, tpp), twipsToPixels(r.vScrollTop, tpp), barWidth,
                          twipsToPixels(r.vScrollLength, tpp));
    // Scroll positions are twips, not pixels; scrollHorizontally and scrollVertically convert them
    // when they move the box.
    hsbBox1_->setRange(0, r.hScrollMaximum);
    vsbBox1_->setRange(0, r.vScrollMaximum);
    hsbBox1_->setValue(0);
    vsbBox1_->setValue(0);
    // One arrow click moves 15 pixels, expressed in twips: at 15 twips per pixel the step is 225.
    hsbBox1_->setSingleStep(static_cast<int>(15 * tpp));
    vsbBox1_->setSingleStep(static_cast<int>(15 * tpp));
    // A page is one viewport, held to at least 1 so that a tiny viewport cannot give a step of 0.
    hsbBox1_->setPageStep(std::max(1, static_cast<int>(r.viewport.width)));
    vsbBox1_->setPageStep(std::max(1, static_cast<int>(r.viewport.height)));
    for (QScrollBar* bar : {hsbBox1_, vsbBox1_}) bar->blockSignals(false);
    hsbBox1_->setVisible(r.hScrollVisible);
    vsbBox1_->setVisible(r.vScrollVisible);

    lblFN_->move(twipsToPixels(r.fileNameLeft, tpp), twipsToPixels(r.fileNameTop, tpp));
    // Kept inside the window when the font makes the frame taller than the layout expects.
    const int valuesTop = std::min(twipsToPixels(r.valuesTop, tpp), central_->height() - fraValues_->height() - 2);
    fraValues_->move(twipsToPixels(r.valuesLeft, tpp), valuesTop);
}

// The box moves against the scroll position, so position 0 shows the left edge. Its y is kept,
// which leaves vertical scrolling untouched.
void MainWindow::scrollHorizontally(int position) {
    picBox2_->move(-twipsToPixels(position, twipsPerPixel()), picBox2_->y());
}

void MainWindow::scrollVertically(int position) {
    picBox2_->move(picBox2_->x(), -twipsToPixels(position, twipsPerPixel()));
}

void MainWindow::clearZoomChecks() {
    checkedZoomItem_.clear();
    showZoomCheck();
}

void MainWindow::checkZoomItem(std::string_view zoomItem) {
    checkedZoomItem_ = zoomItem;
    showZoomCheck();
}

// Sets or clears every item in the list, so checking one removes the mark from the others, and an
// empty name clears them all. Items that are not found are skipped.
void MainWindow::showZoomCheck() {
    for (const char* name : kZoomItems)
        if (QAction* a = item(name)) a->setChecked(checkedZoomItem_ == name);
}

// The check mark moves only after the view has accepted the zoom, so a refused zoom leaves the
// menu showing the one still in force.
bool MainWindow::applyZoom(const std::string& zoomText, std::string_view zoomItem) {
    if (!refreshView(zoomText)) return false;
    clearZoomChecks();
    checkZoomItem(zoomItem);
    return true;
}

// Steps from the rounded percentage. The stored text goes through usableZoomText first, so the
// dereference has a value even when the session holds an unusable text.
void MainWindow::zoomStep(bool in) {
    const int z = *zoomPercent(usableZoomText(session_.mainZoom.zoomText));
    applyZoom(in ? zoomInText(z) : zoomOutText(z), in ? "mnuImageZoomZoomIn" : "mnuImageZoomZoomOut");
}

// The fit is measured at 100 %, so that zoom is applied first, and if it is refused nothing else
// happens. The new zoom is the viewport's inner size over the box size: 500 against 1500 pixels
// gives 33.33. If the second step is refused, the view stays at 100 % with that item checked.
void MainWindow::fitZoom(bool height) {
    if (!applyZoom("100", "mnuImageZoom100")) return;
    const QRect inner = picBox1_->contentsRect();
    const double viewportInner = height ? inner.height() : inner.width();
    const double boxOuter = height ? picBox2_->height() : picBox2_->width();
    applyZoom(fitZoomText(viewportInner, boxOuter), height ? "mnuImageZoomFitToHeight" : "mnuImageZoomFitToWidth");
}

void MainWindow::hideRoiRectangles() {
    shpRoI1Rectangle_->hide();
    shpRoI2Rectangle_->hide();
}

// Placing needs the box's image coordinates, so without them the shape is hidden. Raising it keeps
// the outline above its sibling widgets.
void MainWindow::applyOutline(RectangleShape* shape, const RoiOutline& outline) {
    if (!outline.visible || !picBox2_->hasImageCoordinates()) {
        shape->hide();
        return;
    }
    shape->place(*picBox2_, outline.left, outline.top, outline.width, outline.height);
    shape->show();
    shape->raise();
}

// A region without a value in the change keeps its outline as it is; hiding one takes an outline
// that is present but not visible.
void MainWindow::applyOutlineChange(const RoiOutlineChange& change) {
    if (change.roi1) applyOutline(shpRoI1Rectangle_, *change.roi1);
    if (change.roi2) applyOutline(shpRoI2Rectangle_, *change.roi2);
}

void MainWindow::redrawRoiRectangles() {
    if (session_.viewState != MainViewState::Image) {
        hideRoiRectangles();
        return;
    }
    applyOutline(shpRoI1Rectangle_, roiOutline(session_.roi.roi1, session_.image.height));
    applyOutline(shpRoI2Rectangle_, roiOutline(session_.roi.roi2, session_.image.height));
}

// Only windows that are already open are reopened, in the order of the list.
void MainWindow::refreshAnalysisWindows() {
    for (std::string_view name : windows::kAnalysisRefreshOrder)
        if (registry_.isOpen(name)) registry_.reopen(name);
}

void MainWindow::boxPressed(QPointF p, Qt::KeyboardModifiers modifiers) {
    if (session_.viewState != MainViewState::Image) return;
    applyOutlineChange(roiMousePress(session_, pixelAt(session_.image, p.x(), p.y()), modifiersOf(modifiers)));
}

// Updates the readout first and then passes the same pixel to the region mouse code, which may
// move an outline. Without a wavelength for the pixel, the wavelength label keeps its earlier
// text.
void MainWindow::boxMoved(QPointF p, Qt::KeyboardModifiers) {
    if (session_.viewState != MainViewState::Image) return;
    const PixelPosition pixel = pixelAt(session_.image, p.x(), p.y());
    const PixelReadout r = pixelReadout(session_, pixel);
    lblvalX_->setText(QString::fromStdString(r.x));
    lblvalY_->setText(QString::fromStdString(r.y));
    if (r.wavelength) lblvalW_->setText(QString::fromStdString(*r.wavelength));
    lblvalG_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblvalG_->setText(QString::fromStdString(r.greyscale));
    lblvalI_->setText(QString::fromStdString(r.intensity));
    applyOutlineChange(roiMouseMove(session_, pixel));
}

// Ends the region drag in the session. The position is not used and no outline is touched, as the
// moves before it have drawn the result.
void MainWindow::boxReleased(QPointF, Qt::KeyboardModifiers) {
    if (session_.viewState != MainViewState::Image) return;
    roiMouseRelease(session_);
}

}  // namespace quorvix
