// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The histogram window's controls and their places for the client area's size.
#include "HistogramWindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

#include <algorithm>
#include <vector>

#include "DialogControls.h"
#include "PlotCanvas.h"
#include "ReadoutFrame.h"
#include "Twips.h"

namespace quorvix {
namespace {

// The designed client area and the fixed distances of the layout, in twips.
constexpr double kClientWidth = 8730;
constexpr double kClientHeight = 5310;
constexpr double kFrameWidth = 4095;
constexpr double kMargin = 240;             // left, right and top of picAxes
constexpr double kPlotBelow = 1400;         // client height minus picAxes' height
constexpr double kValuesFromBottom = 1110;  // fraValues' top above the bottom
constexpr double kCloseFromBottom = 360;    // cmdClose's top above the bottom
// The least gap kept below picAxes and below fraValues when the font makes the
// controls taller than designed.
constexpr double kGap = 45;

}  // namespace

void HistogramWindow::buildControls() {
    central_ = named(new QWidget(this), "clientArea");
    setCentralWidget(central_);
    central_->installEventFilter(this);

    plot_ = named(new PlotCanvas(central_), "picAxes");

    readoutFrame_ = named(new QGroupBox(QStringLiteral("Values"), central_), "fraValues");
    const ReadoutField fields[] = {kReadoutIntensity, kReadoutPixelCount};
    const std::vector<QLabel*> values = fillReadoutFrame(readoutFrame_, fields, kFrameWidth);
    intensityReading_ = values[0];
    countReading_ = values[1];
    for (QLabel* label : values) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    closeButton_ = named(new QPushButton(QStringLiteral("&Close"), central_), "cmdClose");
    closeButton_->resize(closeButton_->sizeHint());
}

void HistogramWindow::resizeToDesign() {
    const double tpp = twipsPerPixel(this);
    resize(twipsToPixels(kClientWidth, tpp), twipsToPixels(kClientHeight, tpp) + menuBar()->sizeHint().height());
}

bool HistogramWindow::placeControls() {
    const double tpp = twipsPerPixel(this);
    const double sw = central_->width() * tpp;
    const double sh = central_->height() * tpp;
    if (sw <= 480 || sh <= 1080) return false;

    // The designed places, measured from the bottom; a font that makes the button or
    // the frame taller than designed moves what lies above them up.
    const double closeHeight = closeButton_->height() * tpp;
    const double frameHeight = readoutFrame_->height() * tpp;
    const double closeTop = sh - std::max(kCloseFromBottom, closeHeight);
    const double valuesTop = std::min(sh - kValuesFromBottom, closeTop - kGap - frameHeight);
    const double plotHeight = std::min(sh - kPlotBelow, valuesTop - kGap - kMargin);

    const double plotWidth = sw - 2 * kMargin;
    plot_->setGeometry(twipsRect((sw - plotWidth) / 2, kMargin, plotWidth, std::max(plotHeight, 0.0), tpp));
    readoutFrame_->move(twipsToPixels((sw - readoutFrame_->width() * tpp) / 2, tpp), twipsToPixels(valuesTop, tpp));
    closeButton_->move(twipsToPixels((sw - closeButton_->width() * tpp) / 2, tpp), twipsToPixels(closeTop, tpp));
    return true;
}

}  // namespace quorvix
