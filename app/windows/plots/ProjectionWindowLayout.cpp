// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The projection windows' controls and their places for the client area's size.
#include "ProjectionWindow.h"

#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>

#include <algorithm>
#include <string>

#include "DialogControls.h"
#include "PlotCanvas.h"
#include "Projection.h"
#include "Session.h"
#include "SpectrumProducts.h"
#include "Twips.h"

namespace quorvix {
namespace {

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

}  // namespace

void ProjectionWindow::buildControls() {
    central_ = new QWidget(this);
    central_->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(central_);
    central_->installEventFilter(this);

    plot_ = new PlotCanvas(central_);
    plot_->setObjectName(QStringLiteral("picAxes"));

    auto label = [this](const char* name, const QString& caption) {
        auto* l = new QLabel(caption, central_);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    positionCaption_ = label("lblX", axis_ == ProjectionAxis::X ? QStringLiteral("X:") : QStringLiteral("Y:"));
    valueCaption_ = label("lblZ", QStringLiteral("Z:"));
    positionReading_ = label("lblvalX", {});
    valueReading_ = label("lblvalZ", {});
    for (QLabel* value : {positionReading_, valueReading_}) value->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    closeButton_ = new QPushButton(QStringLiteral("&Close"), central_);
    closeButton_->setObjectName(QStringLiteral("cmdClose"));

    // Design-time places; the layout moves them for the actual client area.
    const double tpp = twipsPerPixel(this);
    const int lineHeight = fontMetrics().height();
    plot_->setGeometry(twipsRect(kMargin, kMargin, 6612, 3852, tpp));
    positionReading_->setGeometry(twipsToPixels(kDesignWidth / 2 + kValueXOffset, tpp),
                                  twipsToPixels(kDesignHeight - kValueTop, tpp), twipsToPixels(kValueWidth, tpp),
                                  lineHeight + 4);
    valueReading_->setGeometry(twipsToPixels(kDesignWidth / 2 + kValueZOffset, tpp),
                               twipsToPixels(kDesignHeight - kValueTop, tpp), twipsToPixels(kValueWidth, tpp),
                               lineHeight + 4);
}

void ProjectionWindow::resizeToDesign() {
    const double tpp = twipsPerPixel(this);
    resize(twipsToPixels(kDesignWidth, tpp), twipsToPixels(kDesignHeight, tpp) + menuBar()->sizeHint().height());
    // The client area takes its size now, so that the first layout sees it.
    layout()->activate();
}

bool ProjectionWindow::placeControls() {
    const double tpp = twipsPerPixel(this);
    const double sw = central_->width() * tpp;
    const double sh = central_->height() * tpp;
    if (sw <= 2 * kMargin || sh <= kBelowPicture) return false;

    const double pictureWidth = sw - 2 * kMargin;
    plot_->setGeometry(twipsRect((sw - pictureWidth) / 2, kMargin, pictureWidth, sh - kBelowPicture, tpp));

    const ProjectionLimits& limits = axis_ == ProjectionAxis::X ? session_.analysis.xLimits : session_.analysis.yLimits;
    const bool spectrum = axis_ == ProjectionAxis::X;
    positionCaption_->setText(qs(spectrum ? spectrumPositionCaption(plan_) : std::string("Pixel:")));
    valueCaption_->setText(qs(spectrum ? spectrumValueCaption(limits) : profileValueCaption(limits)));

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
    const int zCaptionWidth = fontMetrics().horizontalAdvance(valueCaption_->text());
    const int zCaptionLeft = valueZLeft - zCaptionWidth - gap;
    const int valueXNeeded = fontMetrics().horizontalAdvance(kWidestPosition) + 8;
    int valueXLeft = twipsToPixels(sw / 2 + kValueXOffset, tpp);
    int valueXWidth = std::min(twipsToPixels(kValueWidth, tpp), zCaptionLeft - gap - valueXLeft);
    if (valueXWidth < valueXNeeded) {
        valueXWidth = valueXNeeded;
        valueXLeft = zCaptionLeft - gap - valueXNeeded;
    }
    const int xCaptionWidth = fontMetrics().horizontalAdvance(positionCaption_->text());
    positionCaption_->setGeometry(valueXLeft - xCaptionWidth - gap, captionTop, xCaptionWidth, lineHeight);
    valueCaption_->setGeometry(zCaptionLeft, captionTop, zCaptionWidth, lineHeight);
    positionReading_->setGeometry(valueXLeft, valueTop, valueXWidth, valueHeight);
    // lblvalZ as wide as its widest reading, short of the right margin.
    const int valueZWidth =
        std::max(twipsToPixels(kValueWidth, tpp), fontMetrics().horizontalAdvance(kWidestValue) + 8);
    const int zRoom = central_->width() - twipsToPixels(kValueRightMargin, tpp) - valueZLeft;
    valueReading_->setGeometry(valueZLeft, valueTop, std::max(1, std::min(valueZWidth, zRoom)), valueHeight);

    const QString closeText = QString(closeButton_->text()).remove(QLatin1Char('&'));
    const int closeWidth = std::max(twipsToPixels(1095, tpp), fontMetrics().horizontalAdvance(closeText) + 16);
    const int closeHeight = std::min(lineHeight + 4, twipsToPixels(kCloseTop, tpp));
    closeButton_->setGeometry((central_->width() - closeWidth) / 2, twipsToPixels(sh - kCloseTop, tpp), closeWidth,
                              closeHeight);
    if (products_ != nullptr) products_->placeShift(closeButton_->geometry());
    return true;
}

}  // namespace quorvix
