// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "HistogramWindow.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "DialogControls.h"
#include "HistogramPlot.h"
#include "ImageView.h"
#include "PlotCanvas.h"
#include "PlotPrint.h"
#include "PlotSave.h"
#include "RoiImageBuild.h"
#include "SaveNames.h"
#include "Session.h"
#include "Twips.h"
#include "UiServices.h"
#include "WindowNames.h"

namespace quorvix {
namespace {

// A menu item with a check mark; the window sets the marks of each pair itself.
QAction* checkItem(QMenu* menu, const char* name, const char* caption) {
    QAction* a = named(menu->addAction(QString::fromUtf8(caption)), name);
    // Qt flips the mark of a checkable item on every click, and the two items of a pair are not
    // grouped, so planAxes sets both marks again after each choice.
    a->setCheckable(true);
    return a;
}

}  // namespace

// The order matters: the controls must exist before they are connected, and planAxes needs the
// menu items for its marks and the designed size for its centring and drawing.
HistogramWindow::HistogramWindow(Session& session, UiServices& services, QWidget* parent)
    : QMainWindow(parent), session_(session), services_(services) {
    setObjectName(QString::fromUtf8(windows::kHistogram.data(), static_cast<qsizetype>(windows::kHistogram.size())));
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Histogram (Intensity Distribution)"));
    buildControls();
    connectControls();
    buildMenus();

    resizeToDesign();
    planAxes();
}

void HistogramWindow::connectControls() {
    // Only the horizontal position counts for the readout, so y is dropped.
    connect(plot_, &PlotCanvas::mouseMovedTwips, this, [this](double x, double) { mouseMoved(x); });
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
}

void HistogramWindow::buildMenus() {
    QMenu* file = named(menuBar()->addMenu(QStringLiteral("&File")), "mnuFile");
    QMenu* saveAs = named(file->addMenu(QStringLiteral("&Save AS")), "mnuFileSaveAs");
    connect(named(saveAs->addAction(QStringLiteral("&Display...")), "mnuFileDisplaySaveAs"), &QAction::triggered,
            this, &HistogramWindow::saveAsDisplay);
    connect(named(saveAs->addAction(QStringLiteral("&Values...")), "mnuFileValuesSaveAs"), &QAction::triggered, this,
            &HistogramWindow::saveAsValues);
    QAction* printItem = named(file->addAction(QStringLiteral("&Print...")), "mnuFilePrint");
    printItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(printItem, &QAction::triggered, this, &HistogramWindow::print);
    connect(named(file->addAction(QStringLiteral("E&xit")), "mnuFileExit"), &QAction::triggered, this,
            &QWidget::close);

    QMenu* options = named(menuBar()->addMenu(QStringLiteral("&Options")), "mnuOptions");
    QMenu* yScale = named(options->addMenu(QStringLiteral("&Y Scale")), "mnuOptionsYScale");
    linItem_ = checkItem(yScale, "mnuOptionsYScaleLin", "L&in");
    logItem_ = checkItem(yScale, "mnuOptionsYScaleLog", "L&og");
    connect(linItem_, &QAction::triggered, this, [this] { setLinear(true); });
    connect(logItem_, &QAction::triggered, this, [this] { setLinear(false); });

    QMenu* thresholds = named(options->addMenu(QStringLiteral("&Thresholds")), "mnuOptionsThresholds");
    dataItem_ = checkItem(thresholds, "mnuOptionsDataThresholds", "D&ata");
    displayItem_ = checkItem(thresholds, "mnuOptionsDisplayThresholds", "D&isplay");
    connect(dataItem_, &QAction::triggered, this, [this] { setDataMarkers(true); });
    connect(displayItem_, &QAction::triggered, this, [this] { setDataMarkers(false); });
}

// Every change of an option comes through here, so the marks, the counts, the axes and the picture
// are renewed together from the session's options.
void HistogramWindow::planAxes() {
    const HistogramOptions& options = session_.analysis.histogram;
    // Choosing the item already in force makes Qt clear its mark; this puts it back. setChecked
    // does not emit triggered, so the menu handlers are not called again from here.
    linItem_->setChecked(options.linear);
    logItem_->setChecked(!options.linear);
    dataItem_->setChecked(options.dataMarkers);
    displayItem_->setChecked(!options.dataMarkers);

    // A change of the regions marks the ROI image out of date and reopens this window
    // without rebuilding it; the histogram must not count the pixels of the old regions.
    buildRoiImage(session_);
    // The histogram is built after the ROI image it counts, and the axes are planned after the
    // histogram whose counts they must fit.
    buildRoiHistogram(session_);
    plan_ = planHistogramAxes(session_.roiHistogram, options.linear);

    // A minimized, maximized or full-screen window keeps its place; only a normal one is centred.
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) centreOnScreen(this);
    layoutAndDraw();
}

// The old drawing is cleared first, so when the area is too small for a plot the canvas stays
// white instead of showing a stale picture.
void HistogramWindow::layoutAndDraw() {
    plot_->clearDrawing();
    if (placeControls()) draw();
}

// The surface is measured from the canvas as it is now, so the controls must be placed before this
// runs. The geometry is kept because mouseMoved needs the one that matches the picture on the
// screen.
void HistogramWindow::draw() {
    const PlotDrawing drawing = drawHistogram(session_, plan_, plot_->surface(), session_.analysis.histogram);
    geometry_ = drawing.geometry;
    plot_->setItems(drawing.items);
}

// The option is stored before planAxes runs, since planAxes reads it from the session.
void HistogramWindow::setLinear(bool linear) {
    session_.analysis.histogram.linear = linear;
    planAxes();
}

void HistogramWindow::setDataMarkers(bool dataMarkers) {
    session_.analysis.histogram.dataMarkers = dataMarkers;
    planAxes();
}

// xTwips is measured from the left edge of the canvas's inner area, the same origin and unit as
// the surface the plot was drawn on.
void HistogramWindow::mouseMoved(double xTwips) {
    countReading_->setEnabled(true);
    const PlotReadout r = histogramReadout(session_, plan_, geometry_, xTwips);
    intensityReading_->setText(QString::fromStdString(r.position));
    countReading_->setText(QString::fromStdString(r.value));
}

// Saves the picture the canvas holds, at its present pixel size; nothing is drawn anew.
void HistogramWindow::saveAsDisplay() {
    // The picture is proposed under the name the values are: folder, base name and
    // "-Histogram". It is written as BMP and converted for the other image extensions.
    savePictureAs(session_, services_, this, plot_->picture(), proposedValuesFileName(session_, ValuesPlot::Histogram),
                  kPictureSaveRule);
}

void HistogramWindow::saveAsValues() { saveValuesAs(session_, services_, this, ValuesPlot::Histogram); }

// The plot is drawn again for the page's own surface rather than enlarged from the screen. The
// page's geometry is discarded: storing it in geometry_ would make the mouse readout follow the
// page instead of the screen.
void HistogramWindow::print() {
    printPlot(services_, this, [this](const PlotSurface& page) {
        return drawHistogram(session_, plan_, page, session_.analysis.histogram).items;
    });
}

// Watches the client area rather than the window, because placeControls works from the client
// area's size. The event is passed on in any case, so the usual handling still takes place.
bool HistogramWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == central_ && event->type() == QEvent::Resize) layoutAndDraw();
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace quorvix
