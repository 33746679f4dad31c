// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ProjectionWindow.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "DialogControls.h"
#include "ImageView.h"
#include "PlotCanvas.h"
#include "PlotPrint.h"
#include "PlotSave.h"
#include "ProjectionLimitsDialog.h"
#include "Projection.h"
#include "RoiImageBuild.h"
#include "Saturation.h"
#include "SaturationMarks.h"
#include "SaveNames.h"
#include "SpectrumProducts.h"
#include "Session.h"
#include "Twips.h"
#include "UiServices.h"
#include "ValuesCsv.h"
#include "WindowNames.h"
#include "WindowRegistry.h"

namespace quorvix {
namespace {

// Shows one projection of the ROI image as a plot, with axis_ choosing between the spectrum and
// profile calls throughout. Data takes one path: load computes the projection, planAxes turns it
// and the session's limits into plan_, and layoutPlot places the controls, draws, and keeps the
// geometry. Mouse reading, zooming and measuring depend on that plan and geometry, so they wait
// for planned_. A changed scale, unit or range goes back through planAxes, while a resize needs
// only layoutPlot. The limits dialog shares the session's limits and is reached through the
// registry by name.
QAction* addItem(QMenu* menu, const char* name, const char* caption, bool checkable = false) {
    QAction* a = addNamedItem(menu, name, caption);
    a->setCheckable(checkable);
    return a;
}

ValuesPlot valuesPlot(ProjectionAxis axis) { return axis == ProjectionAxis::X ? ValuesPlot::Spectrum : ValuesPlot::Profile; }

}  // namespace

// The order of the steps counts: products_ must exist before buildMenus, which lets it add its
// items, and load comes last because it sets the checks of those menus and fills the controls.
ProjectionWindow::ProjectionWindow(ProjectionAxis axis, Session& session, UiServices& services,
                                   WindowRegistry& registry, QWidget* parent)
    : QMainWindow(parent), axis_(axis), session_(session), services_(services), registry_(registry) {
    const bool spectrum = axis_ == ProjectionAxis::X;
    setObjectName(qs(spectrum ? windows::kSpectrum : windows::kProfile));
    setWindowFlag(Qt::Window);
    setWindowTitle(spectrum ? QStringLiteral("SPECTRUM (X Axis Projection)") : QStringLiteral("PROFILE (Y Axis Projection)"));
    buildControls();
    connectControls();
    if (spectrum) {
        // The callback only lays out and draws again; it keeps the current axis plan.
        products_ = new SpectrumProducts(session_, services_, this, central_, [this] { layoutPlot(); });
        connect(plot_, &PlotCanvas::rightDraggedTwips, this, [this](double x0, double x1) {
            if (planned_) products_->measure(plan_, geometry_, x0, x1);
        });
    }
    buildMenus();
    load();
}

void ProjectionWindow::connectControls() {
    connect(plot_, &PlotCanvas::mouseMovedTwips, this, [this](double x, double) { mouseMoved(x); });
    // A left-button drag shows the part of the region between its ends; a double-click
    // the whole region again.
    connect(plot_, &PlotCanvas::draggedTwips, this, [this](double x0, double x1) {
        // The drag ends are twips on the picture, so plan_ and geometry_ must still be those of
        // the drawing the user dragged on. The axes are planned again only if the zoom reports
        // true.
        if (planned_ && zoomProjection(session_, axis_, plan_, geometry_, x0, x1)) planAxes();
    });
    connect(plot_, &PlotCanvas::doubleClicked, this, [this] {
        if (planned_ && showWholeRegion(session_, axis_)) planAxes();
    });
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
}

void ProjectionWindow::buildMenus() {
    QMenu* file = addNamedMenu(nullptr, menuBar(), "mnuFile", "&File");
    QMenu* saveAs = addNamedMenu(file, nullptr, "mnuFileSaveAs", "&Save As");
    connect(addItem(saveAs, "mnuFileSaveAsDisplay", "&Display..."), &QAction::triggered, this,
            &ProjectionWindow::saveAsDisplay);
    connect(addItem(saveAs, "mnuFileSaveAsValues", "&Values..."), &QAction::triggered, this,
            &ProjectionWindow::saveAsValues);
    // Items appear in the order they are added, so those of the products stand between Save As and
    // Print.
    if (products_ != nullptr) products_->addFileItems(file);
    QAction* printItem = addItem(file, "mnuFilePrint", "&Print...");
    printItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(printItem, &QAction::triggered, this, &ProjectionWindow::print);
    connect(addItem(file, "mnuFileExit", "E&xit"), &QAction::triggered, this, &QWidget::close);

    QMenu* options = addNamedMenu(nullptr, menuBar(), "mnuOptions", "&Options");
    // For the profile the menu and its two actions stay null; load tests xScaleMenu_ before using
    // any of them.
    if (axis_ == ProjectionAxis::X) {
        xScaleMenu_ = addNamedMenu(options, nullptr, "mnuOptionsXScale", "&X Scale");
        xPixel_ = addItem(xScaleMenu_, "mnuOptionsXScalePixel", "&Pixel", true);
        xWavelength_ = addItem(xScaleMenu_, "mnuOptionsXScaleWavelength", "&Wavelength", true);
        xPixel_->setChecked(true);  // as designed; the load sets both when a calibration is present
        connect(xPixel_, &QAction::triggered, this, [this] { chooseWavelength(false); });
        connect(xWavelength_, &QAction::triggered, this, [this] { chooseWavelength(true); });
    }
    QMenu* yScale = addNamedMenu(options, nullptr, "mnuOptionsYScale", "&Y Scale");
    yMean_ = addItem(yScale, "mnuOptionsYScaleMean", "&Mean", true);
    ySum_ = addItem(yScale, "mnuOptionsYScaleSum", "&Sum", true);
    yLimits_ = addItem(yScale, "mnuOptionsYScaleLimits", "&Limits", true);
    // Connected to triggered, which setChecked does not emit, so load and showScaleChecks can set
    // the checks without starting another change of scale.
    connect(yMean_, &QAction::triggered, this, [this] { chooseMean(true); });
    connect(ySum_, &QAction::triggered, this, [this] { chooseMean(false); });
    connect(yLimits_, &QAction::triggered, this, &ProjectionWindow::openLimits);
    if (products_ != nullptr) products_->addOptionItems(options);
    // Checked while the limits dialog is open: the dialog checks it when it loads, and
    // its closing (whichever way) takes the check away.
    const QString limits = qs(limitsName());
    connect(&registry_, &WindowRegistry::windowClosed, this, [this, limits](const QString& name) {
        if (name == limits) yLimits_->setChecked(false);
    });
}

void ProjectionWindow::setLimitsItemChecked(bool checked) { yLimits_->setChecked(checked); }

std::string_view ProjectionWindow::limitsName() const {
    return axis_ == ProjectionAxis::X ? windows::kSpectrumLimits : windows::kProfileLimits;
}

void ProjectionWindow::load() {
    resizeToDesign();

    // The projection is computed from this image, so it has to be built first.
    buildRoiImage(session_);
    // Noted before the computation, since afterwards the flag no longer tells whether this load
    // renewed the projection.
    const bool recomputed =
        axis_ == ProjectionAxis::X ? !session_.xProjection.upToDate : !session_.yProjection.upToDate;
    if (axis_ == ProjectionAxis::X)
        computeXProjection(session_);
    else
        computeYProjection(session_);
    // Emptied at every load, so that marks from an earlier load do not remain once they are
    // switched off.
    saturatedColumns_.clear();
    if (axis_ == ProjectionAxis::X && session_.saturation.showMarks) saturatedColumns_ = saturatedRoi1Columns(session_);
    // Must precede planAxes, whose drawing asks products_ for its view.
    if (products_ != nullptr) products_->reload();
    // A new projection comes with automatic limits: an open limits dialog still holds
    // the old projection's extremes and limits, which Cancel would bring back.
    if (recomputed) {
        // An ordinary close would write the backup over the fresh automatic limits; discard leaves
        // them alone.
        if (auto* limits = qobject_cast<ProjectionLimitsDialog*>(registry_.window(limitsName()))) limits->discard();
    }
    planAxes();
    centreOnScreen(this);

    if (xScaleMenu_ != nullptr) {
        const bool calibrated = session_.calibration.available;
        xScaleMenu_->setEnabled(calibrated);
        // The entry in the Options menu is the submenu's own action, so it is switched along with
        // the menu. Without a calibration the checks stay as built, on Pixel.
        xScaleMenu_->menuAction()->setEnabled(calibrated);
        if (calibrated) {
            xWavelength_->setChecked(session_.roi.xUnitsWavelength);
            xPixel_->setChecked(!session_.roi.xUnitsWavelength);
        }
    }
    showScaleChecks();
    // A limits dialog left open while this window was reopened.
    yLimits_->setChecked(registry_.isOpen(limitsName()));
}

// Sets both items from the single flag in the session, so exactly one of them is checked whatever
// a click did before.
void ProjectionWindow::showScaleChecks() {
    const ProjectionLimits& limits = axis_ == ProjectionAxis::X ? session_.analysis.xLimits : session_.analysis.yLimits;
    yMean_->setChecked(limits.scaleIsMean);
    ySum_->setChecked(!limits.scaleIsMean);
}

void ProjectionWindow::planAxes() {
    plan_ = axis_ == ProjectionAxis::X ? planSpectrumAxes(session_) : planProfileAxes(session_);
    // Has to be set before layoutPlot, which otherwise returns without drawing.
    planned_ = true;
    layoutPlot();
}

// Returns the geometry with the items instead of storing it, so drawing a printer page leaves
// geometry_, and with it the mouse readout, on the screen's drawing.
PlotDrawing ProjectionWindow::draw(const PlotSurface& surface) const {
    PlotDrawing drawing = axis_ != ProjectionAxis::X ? drawProfile(session_, plan_, surface)
                          : products_ != nullptr ? spectra::drawSpectrumView(session_, plan_, surface, products_->view())
                                                 : drawSpectrum(session_, plan_, surface);
    if (axis_ == ProjectionAxis::X && !saturatedColumns_.empty()) {
        const RoiRect& r = session_.roi.roi1;
        // Limits the marks to the columns in view, as a zoom may show only part of the region.
        const ElementRange shown = shownRange(session_.analysis.xLimits, r.minX, r.maxX);
        const std::vector<PlotItem> marks = saturatedColumnMarks(drawing.geometry, plan_, saturatedColumns_, shown.first,
                                                                 shown.last, surface.frameWidth);
        // Appended last because items are painted in order, which puts the marks on top of the
        // curve.
        drawing.items.insert(drawing.items.end(), marks.begin(), marks.end());
    }
    return drawing;
}

void ProjectionWindow::layoutPlot() {
    if (!planned_) return;
    // Cleared before the size test, so an area too small for a plot is left empty and not with a
    // stale picture. At 15 twips per pixel, 32 pixels of width (480 twips) are too few and 33 are
    // enough, given more than 72 pixels of height (1080 twips).
    plot_->clearDrawing();
    if (!placeControls()) return;
    // The surface is asked for only now, because placeControls has just given the canvas its size.
    const PlotDrawing drawing = draw(plot_->surface());
    geometry_ = drawing.geometry;
    plot_->setItems(drawing.items);
}

void ProjectionWindow::chooseWavelength(bool wavelength) {
    // Kept in the session, so a reopened window finds the chosen unit again in load.
    session_.roi.xUnitsWavelength = wavelength;
    // A click has already toggled the clicked item, even one that was checked; setting both puts
    // the pair right.
    xWavelength_->setChecked(wavelength);
    xPixel_->setChecked(!wavelength);
    planAxes();
}

void ProjectionWindow::chooseMean(bool mean) {
    ProjectionLimits& limits = axis_ == ProjectionAxis::X ? session_.analysis.xLimits : session_.analysis.yLimits;
    // Written before the dialog is unloaded: its closeEvent carries this flag over the restored
    // backup, and the dialog opened next reads it.
    limits.scaleIsMean = mean;
    if (registry_.isOpen(limitsName())) {
        // Closing the dialog puts back the limits of its opening and reloads this window;
        // the dialog then opens again on the limits of the chosen scale.
        registry_.unload(limitsName());
        registry_.reopen(limitsName());
    }
    // Reloaded meanwhile: the fresh window has planned and checked for itself.
    if (!isVisible()) return;
    planAxes();
    showScaleChecks();
}

void ProjectionWindow::openLimits() {
    registry_.reopen(limitsName());
    // The click itself toggled the check, so it is set again from what the registry says is open.
    yLimits_->setChecked(registry_.isOpen(limitsName()));
}

void ProjectionWindow::saveAsDisplay() {
    // The plot picture is offered under the same name as the values file, without an
    // extension: image folder + base name + "-XAxisProjection" or "-YAxisProjection".
    // It is written as a BMP only.
    savePictureAs(session_, services_, this, plot_->picture(), proposedValuesFileName(session_, valuesPlot(axis_)),
                  kBmpSaveRule);
}

void ProjectionWindow::saveAsValues() { saveValuesAs(session_, services_, this, valuesPlot(axis_)); }

void ProjectionWindow::print() {
    // Draws anew for the page with the current plan_, so range and scale match the screen; the
    // page's geometry is dropped.
    printPlot(services_, this, [this](const PlotSurface& page) { return draw(page).items; });
}

void ProjectionWindow::mouseMoved(double xTwips) {
    if (!planned_) return;
    positionReading_->setEnabled(true);
    valueReading_->setEnabled(true);
    // Only the horizontal position counts: the value shown is that of the projection there, not
    // the height of the mouse pointer.
    const PlotReadout r = axis_ == ProjectionAxis::X ? spectrumReadout(session_, plan_, geometry_, xTwips)
                                                     : profileReadout(session_, plan_, geometry_, xTwips);
    positionReading_->setText(QString::fromStdString(r.position));
    valueReading_->setText(QString::fromStdString(r.value));
}

bool ProjectionWindow::eventFilter(QObject* watched, QEvent* event) {
    // Watches the central widget, whose size is the client area without the menu bar. The resize
    // during load comes before the first plan, and layoutPlot then returns at once. The event is
    // still passed on, so the widget handles its resize as usual.
    if (watched == central_ && event->type() == QEvent::Resize) layoutPlot();
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace quorvix
