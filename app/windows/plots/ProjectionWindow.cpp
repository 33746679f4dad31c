// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ProjectionWindow.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <algorithm>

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


QAction* addItem(QMenu* menu, const char* name, const char* caption, bool checkable = false) {
    QAction* a = addNamedItem(menu, name, caption);
    a->setCheckable(checkable);
    return a;
}

// The designed client area and the layout constants, in twips.
constexpr double kDesignWidth = 7080;
constexpr double kDesignHeight = 4950;
constexpr double kMargin = 240;          // picAxes from the left, right and top edges
constexpr double kBelowPicture = 1080;   // client height not given to picAxes
constexpr double kValueXOffset = -1260;  // lblvalX from the centre
constexpr double kValueZOffset = 660;    // lblvalZ from the centre
constexpr double kValueTop = 750;        // value labels above the bottom edge
constexpr double kCaptionTop = 690;      // caption labels above the bottom edge
constexpr double kCaptionGap = 72;       // caption's right end to its value label
constexpr double kCloseTop = 330;        // cmdClose above the bottom edge
constexpr double kValueWidth = 1095;     // value labels at least this wide
constexpr double kValueRightMargin = 120;
// The widest readings: a wavelength or column, and a value in the widest readout pattern.
const QString kWidestPosition = QStringLiteral("0000.0");
const QString kWidestValue = QStringLiteral("-0.0000E+000");

ValuesPlot valuesPlot(ProjectionAxis axis) { return axis == ProjectionAxis::X ? ValuesPlot::Spectrum : ValuesPlot::Profile; }

}  // namespace

ProjectionWindow::ProjectionWindow(ProjectionAxis axis, Session& session, UiServices& services,
                                   WindowRegistry& registry, QWidget* parent)
    : QMainWindow(parent), axis_(axis), session_(session), services_(services), registry_(registry) {
    const bool spectrum = axis_ == ProjectionAxis::X;
    setObjectName(qs(spectrum ? windows::kSpectrum : windows::kProfile));
    setWindowFlag(Qt::Window);
    setWindowTitle(spectrum ? QStringLiteral("SPECTRUM (X Axis Projection)") : QStringLiteral("PROFILE (Y Axis Projection)"));
    buildControls();
    if (spectrum) {
        products_ = new SpectrumProducts(session_, services_, this, central_, [this] { layoutPlot(); });
        connect(picAxes_, &PlotCanvas::rightDraggedTwips, this, [this](double x0, double x1) {
            if (planned_) products_->measure(plan_, geometry_, x0, x1);
        });
    }
    buildMenus();
    load();
}

void ProjectionWindow::buildControls() {
    central_ = new QWidget(this);
    central_->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(central_);
    central_->installEventFilter(this);

    picAxes_ = new PlotCanvas(central_);
    picAxes_->setObjectName(QStringLiteral("picAxes"));
    connect(picAxes_, &PlotCanvas::mouseMovedTwips, this, [this](double x, double) { mouseMoved(x); });
    // A left-button drag shows the part of the region between its ends; a double-click
    // the whole region again.
    connect(picAxes_, &PlotCanvas::draggedTwips, this, [this](double x0, double x1) {
        if (planned_ && zoomProjection(session_, axis_, plan_, geometry_, x0, x1)) planAxes();
    });
    connect(picAxes_, &PlotCanvas::doubleClicked, this, [this] {
        if (planned_ && showWholeRegion(session_, axis_)) planAxes();
    });

    auto label = [this](const char* name, const QString& caption) {
        auto* l = new QLabel(caption, central_);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lblX_ = label("lblX", axis_ == ProjectionAxis::X ? QStringLiteral("X:") : QStringLiteral("Y:"));
    lblZ_ = label("lblZ", QStringLiteral("Z:"));
    lblvalX_ = label("lblvalX", {});
    lblvalZ_ = label("lblvalZ", {});
    for (QLabel* value : {lblvalX_, lblvalZ_}) value->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    cmdClose_ = new QPushButton(QStringLiteral("&Close"), central_);
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    connect(cmdClose_, &QPushButton::clicked, this, &QWidget::close);

    // Design-time places; the layout moves them for the actual client area.
    const double tpp = twipsPerPixel(this);
    const int lineHeight = fontMetrics().height();
    picAxes_->setGeometry(twipsRect(kMargin, kMargin, 6612, 3852, tpp));
    lblvalX_->setGeometry(twipsToPixels(kDesignWidth / 2 + kValueXOffset, tpp), twipsToPixels(kDesignHeight - kValueTop, tpp),
                          twipsToPixels(kValueWidth, tpp), lineHeight + 4);
    lblvalZ_->setGeometry(twipsToPixels(kDesignWidth / 2 + kValueZOffset, tpp), twipsToPixels(kDesignHeight - kValueTop, tpp),
                          twipsToPixels(kValueWidth, tpp), lineHeight + 4);
}

void ProjectionWindow::buildMenus() {
    QMenu* file = addNamedMenu(nullptr, menuBar(), "mnuFile", "&File");
    QMenu* saveAs = addNamedMenu(file, nullptr, "mnuFileSaveAs", "&Save As");
    connect(addItem(saveAs, "mnuFileSaveAsDisplay", "&Display..."), &QAction::triggered, this,
            &ProjectionWindow::saveAsDisplay);
    connect(addItem(saveAs, "mnuFileSaveAsValues", "&Values..."), &QAction::triggered, this,
            &ProjectionWindow::saveAsValues);
    if (products_ != nullptr) products_->addFileItems(file);
    QAction* printItem = addItem(file, "mnuFilePrint", "&Print...");
    printItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(printItem, &QAction::triggered, this, &ProjectionWindow::print);
    connect(addItem(file, "mnuFileExit", "E&xit"), &QAction::triggered, this, &QWidget::close);

    QMenu* options = addNamedMenu(nullptr, menuBar(), "mnuOptions", "&Options");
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
    const double tpp = twipsPerPixel(this);
    resize(twipsToPixels(kDesignWidth, tpp), twipsToPixels(kDesignHeight, tpp) + menuBar()->sizeHint().height());
    // The client area takes its size now, so that the first layout sees it.
    layout()->activate();

    buildRoiImage(session_);
    const bool recomputed =
        axis_ == ProjectionAxis::X ? !session_.xProjection.upToDate : !session_.yProjection.upToDate;
    if (axis_ == ProjectionAxis::X)
        computeXProjection(session_);
    else
        computeYProjection(session_);
    saturatedColumns_.clear();
    if (axis_ == ProjectionAxis::X && session_.saturation.showMarks) saturatedColumns_ = saturatedRoi1Columns(session_);
    if (products_ != nullptr) products_->reload();
    // A new projection comes with automatic limits: an open limits dialog still holds
    // the old projection's extremes and limits, which Cancel would bring back.
    if (recomputed) {
        if (auto* limits = qobject_cast<ProjectionLimitsDialog*>(registry_.window(limitsName()))) limits->discard();
    }
    planAxes();
    centreOnScreen(this);

    if (xScaleMenu_ != nullptr) {
        const bool calibrated = session_.calibration.available;
        xScaleMenu_->setEnabled(calibrated);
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

void ProjectionWindow::showScaleChecks() {
    const ProjectionLimits& limits = axis_ == ProjectionAxis::X ? session_.analysis.xLimits : session_.analysis.yLimits;
    yMean_->setChecked(limits.scaleIsMean);
    ySum_->setChecked(!limits.scaleIsMean);
}

void ProjectionWindow::planAxes() {
    plan_ = axis_ == ProjectionAxis::X ? planSpectrumAxes(session_) : planProfileAxes(session_);
    planned_ = true;
    layoutPlot();
}

PlotDrawing ProjectionWindow::draw(const PlotSurface& surface) const {
    PlotDrawing drawing = axis_ != ProjectionAxis::X ? drawProfile(session_, plan_, surface)
                          : products_ != nullptr ? spectra::drawSpectrumView(session_, plan_, surface, products_->view())
                                                 : drawSpectrum(session_, plan_, surface);
    if (axis_ == ProjectionAxis::X && !saturatedColumns_.empty()) {
        const RoiRect& r = session_.roi.roi1;
        const ElementRange shown = shownRange(session_.analysis.xLimits, r.minX, r.maxX);
        const std::vector<PlotItem> marks = saturatedColumnMarks(drawing.geometry, plan_, saturatedColumns_, shown.first,
                                                                 shown.last, surface.frameWidth);
        drawing.items.insert(drawing.items.end(), marks.begin(), marks.end());
    }
    return drawing;
}

void ProjectionWindow::layoutPlot() {
    if (!planned_) return;
    picAxes_->clearDrawing();
    const double tpp = twipsPerPixel(this);
    const double sw = central_->width() * tpp;
    const double sh = central_->height() * tpp;
    if (sw <= 2 * kMargin || sh <= kBelowPicture) return;

    const double pictureWidth = sw - 2 * kMargin;
    picAxes_->setGeometry(twipsRect((sw - pictureWidth) / 2, kMargin, pictureWidth, sh - kBelowPicture, tpp));

    const ProjectionLimits& limits = axis_ == ProjectionAxis::X ? session_.analysis.xLimits : session_.analysis.yLimits;
    const bool spectrum = axis_ == ProjectionAxis::X;
    lblX_->setText(qs(spectrum ? spectrumPositionCaption(plan_) : std::string("Pixel:")));
    lblZ_->setText(qs(spectrum ? spectrumValueCaption(limits) : profileValueCaption(limits)));

    // Value labels at their places; each caption ends 72 twips left of its value label,
    // measured with the window's font. lblvalX lies between its caption and the Z
    // caption: when the fonts leave it too little room for its widest reading there, it
    // moves left (with its caption) by what is missing.
    const int lineHeight = fontMetrics().height();
    const int valueHeight = lineHeight + 4;  // the sunken frame around the text
    const int valueTop = twipsToPixels(sh - kValueTop, tpp);
    const int captionTop = twipsToPixels(sh - kCaptionTop, tpp);
    const int gap = twipsToPixels(kCaptionGap, tpp);
    const int valueZLeft = twipsToPixels(sw / 2 + kValueZOffset, tpp);
    const int zCaptionWidth = fontMetrics().horizontalAdvance(lblZ_->text());
    const int zCaptionLeft = valueZLeft - zCaptionWidth - gap;
    const int valueXNeeded = fontMetrics().horizontalAdvance(kWidestPosition) + 8;
    int valueXLeft = twipsToPixels(sw / 2 + kValueXOffset, tpp);
    int valueXWidth = std::min(twipsToPixels(kValueWidth, tpp), zCaptionLeft - gap - valueXLeft);
    if (valueXWidth < valueXNeeded) {
        valueXWidth = valueXNeeded;
        valueXLeft = zCaptionLeft - gap - valueXNeeded;
    }
    const int xCaptionWidth = fontMetrics().horizontalAdvance(lblX_->text());
    lblX_->setGeometry(valueXLeft - xCaptionWidth - gap, captionTop, xCaptionWidth, lineHeight);
    lblZ_->setGeometry(zCaptionLeft, captionTop, zCaptionWidth, lineHeight);
    lblvalX_->setGeometry(valueXLeft, valueTop, valueXWidth, valueHeight);
    // lblvalZ as wide as its widest reading, short of the right margin.
    const int valueZWidth = std::max(twipsToPixels(kValueWidth, tpp), fontMetrics().horizontalAdvance(kWidestValue) + 8);
    const int zRoom = central_->width() - twipsToPixels(kValueRightMargin, tpp) - valueZLeft;
    lblvalZ_->setGeometry(valueZLeft, valueTop, std::max(1, std::min(valueZWidth, zRoom)), valueHeight);

    const QString closeText = QString(cmdClose_->text()).remove(QLatin1Char('&'));
    const int closeWidth = std::max(twipsToPixels(1095, tpp), fontMetrics().horizontalAdvance(closeText) + 16);
    const int closeHeight = std::min(lineHeight + 4, twipsToPixels(kCloseTop, tpp));
    cmdClose_->setGeometry((central_->width() - closeWidth) / 2, twipsToPixels(sh - kCloseTop, tpp), closeWidth,
                           closeHeight);
    if (products_ != nullptr) products_->placeShift(cmdClose_->geometry());

    const PlotDrawing drawing = draw(picAxes_->surface());
    geometry_ = drawing.geometry;
    picAxes_->setItems(drawing.items);
}

void ProjectionWindow::chooseWavelength(bool wavelength) {
    session_.roi.xUnitsWavelength = wavelength;
    xWavelength_->setChecked(wavelength);
    xPixel_->setChecked(!wavelength);
    planAxes();
}

void ProjectionWindow::chooseMean(bool mean) {
    ProjectionLimits& limits = axis_ == ProjectionAxis::X ? session_.analysis.xLimits : session_.analysis.yLimits;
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
    yLimits_->setChecked(registry_.isOpen(limitsName()));
}

void ProjectionWindow::saveAsDisplay() {
    // The plot picture is offered under the same name as the values file, without an
    // extension: image folder + base name + "-XAxisProjection" or "-YAxisProjection".
    // It is written as a BMP only.
    savePictureAs(session_, services_, this, picAxes_->picture(), proposedValuesFileName(session_, valuesPlot(axis_)),
                  kBmpSaveRule);
}

void ProjectionWindow::saveAsValues() { saveValuesAs(session_, services_, this, valuesPlot(axis_)); }

void ProjectionWindow::print() {
    printPlot(services_, this, [this](const PlotSurface& page) { return draw(page).items; });
}

void ProjectionWindow::mouseMoved(double xTwips) {
    if (!planned_) return;
    lblvalX_->setEnabled(true);
    lblvalZ_->setEnabled(true);
    const PlotReadout r = axis_ == ProjectionAxis::X ? spectrumReadout(session_, plan_, geometry_, xTwips)
                                                     : profileReadout(session_, plan_, geometry_, xTwips);
    lblvalX_->setText(QString::fromStdString(r.position));
    lblvalZ_->setText(QString::fromStdString(r.value));
}

bool ProjectionWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == central_ && event->type() == QEvent::Resize) layoutPlot();
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace quorvix
