// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The coordinates window's frames, boxes and options and their layout.
#include "RoiCoordinatesWindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "DialogControls.h"
#include "Twips.h"

namespace quorvix {
namespace {

// Wide enough for a column, a row or a wavelength ("###0.0").
const QString kWidestValue = QStringLiteral("000000.0");

// A "Bottom Left" or "Top Right" frame: "X:" and "Y:" with their value widgets.
QGroupBox* cornerFrame(QWidget* parent, const char* name, const char* caption, const char* xLabel, QWidget* x,
                       const char* yLabel, QWidget* y) {
    auto* frame = named(new QGroupBox(QString::fromLatin1(caption), parent), name);
    auto* grid = new QGridLayout(frame);
    // The value widgets arrive without a parent. The frame takes ownership here, and the window's
    // members keep plain pointers to them.
    x->setParent(frame);
    y->setParent(frame);
    // The boxes are still empty at this point, so their width comes from a sample text and not
    // from their contents; showView fills them after the layout is built.
    reserveWidthFor(x, kWidestValue);
    reserveWidthFor(y, kWidestValue);
    grid->addWidget(named(new QLabel(QStringLiteral("X:"), frame), xLabel), 0, 0);
    grid->addWidget(x, 0, 1);
    grid->addWidget(named(new QLabel(QStringLiteral("Y:"), frame), yLabel), 1, 0);
    grid->addWidget(y, 1, 1);
    return frame;
}

// The box has no parent yet; cornerFrame gives it one. Until then nothing but the caller's pointer
// holds it.
QLineEdit* valueBox(const char* name) { return named(new QLineEdit, name); }

QLabel* valueLabel(const char* name) {
    auto* label = named(new QLabel, name);
    // Right alignment lines the digits of the X and Y values up under each other.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

void RoiCoordinatesWindow::buildControls() {
    // These members must be set before the cornerFrame calls below, which take the pointers as
    // they are at that moment. RoI 2 gets one box and three labels because only its top row is
    // typed and the model supplies the rest: with RoI 1 on rows 10 to 60, a top row of 120 gives
    // the bottom row 120 - 50 = 70.
    roi1MinX_ = valueBox("txtRoI1BLvalminX");
    roi1MinY_ = valueBox("txtRoI1BLvalminY");
    roi1MaxX_ = valueBox("txtRoI1TRvalmaxX");
    roi1MaxY_ = valueBox("txtRoI1TRvalmaxY");
    roi2MinX_ = valueLabel("lblRoI2BLvalminX");
    roi2MinY_ = valueLabel("lblRoI2BLvalminY");
    roi2MaxX_ = valueLabel("lblRoI2TRvalmaxX");
    roi2MaxY_ = valueBox("txtRoI2TRvalmaxY");

    // Each region: its on/off pair above its two corner frames.
    auto regionFrame = [this](const char* name, const char* caption, const char* onName, RoiDialogOption on,
                              const char* offName, RoiDialogOption off, QGroupBox* bottomLeft, QGroupBox* topRight) {
        auto* frame = named(new QGroupBox(QString::fromLatin1(caption), this), name);
        auto* grid = new QGridLayout(frame);
        // The region frame is the parent of both buttons, which makes On and Off exclude each
        // other without touching the pair of the other region.
        grid->addWidget(option(frame, onName, "On", on), 0, 0);
        grid->addWidget(option(frame, offName, "Off", off), 0, 1);
        // The corner frames were created as children of the window, because they are made as
        // arguments before this region frame exists. They move into it here.
        bottomLeft->setParent(frame);
        topRight->setParent(frame);
        grid->addWidget(bottomLeft, 1, 0);
        grid->addWidget(topRight, 1, 1);
        return frame;
    };
    // In both regions go by the captions and not by the object names: the first corner frame holds
    // the minimum X and Y, the second the maximum.
    QGroupBox* roi1 = regionFrame(
        "fraRoI1", "Region of Interest 1", "optRoI1On", RoiDialogOption::Roi1On, "optRoI1Off", RoiDialogOption::Roi1Off,
        cornerFrame(this, "fraRoI1TL", "Bottom Left", "lblRoI1BLX", roi1MinX_, "lblRoI1BLY", roi1MinY_),
        cornerFrame(this, "fraRoI1BR", "Top Right", "lblRoI1TRX", roi1MaxX_, "lblRoI1TRY", roi1MaxY_));
    QGroupBox* roi2 = regionFrame(
        "fraRoI2", "Region of Interest 2", "optRoI2On", RoiDialogOption::Roi2On, "optRoI2Off", RoiDialogOption::Roi2Off,
        cornerFrame(this, "fraRoI2TL", "Bottom Left", "lblRoI2BLX", roi2MinX_, "lblRoI2BLY", roi2MinY_),
        cornerFrame(this, "fraRoI2BR", "Top Right", "lblRoI2TRX", roi2MaxX_, "lblRoI2TRY", roi2MaxY_));

    // A frame holding one pair of options side by side.
    auto pairFrame = [this](const char* name, const char* caption, const char* firstName, const char* firstCaption,
                            RoiDialogOption first, const char* secondName, const char* secondCaption,
                            RoiDialogOption second) {
        auto* frame = named(new QGroupBox(QString::fromLatin1(caption), this), name);
        auto* column = new QVBoxLayout(frame);
        // One parent frame per pair again keeps the exclusive choice within the pair; with a
        // shared parent, choosing Mean would clear the selected unit.
        column->addWidget(option(frame, firstName, firstCaption, first));
        column->addWidget(option(frame, secondName, secondCaption, second));
        return frame;
    };
    QGroupBox* operation = pairFrame("fraOperation", "Operation", "optRoIAdd", "RoI 1 + RoI 2", RoiDialogOption::Add,
                                     "optRoISub", "RoI 1 - RoI 2", RoiDialogOption::Subtract);
    QGroupBox* projections = pairFrame("fraXandYAxisProjections", "Projections", "optRoISum", "Display Sum",
                                       RoiDialogOption::Sum, "optRoIMean", "Display Mean", RoiDialogOption::Mean);
    QGroupBox* units = pairFrame("fraUnits", "X Units", "optUnitsPixel", "Pixel", RoiDialogOption::UnitsPixel,
                                 "optUnitsWavelength", "Wavelength", RoiDialogOption::UnitsWavelength);

    // The Set handler returns nothing, as Set leaves the window open. The Close handler passes on
    // the model's answer, which decides whether the window goes.
    QHBoxLayout* buttons = setCloseCancelButtons(
        this, "cmdApply", [this] { setPressed(); }, [this] { return closePressed(); });

    auto* regions = new QHBoxLayout;
    regions->addWidget(roi1);
    regions->addWidget(roi2);
    auto* choices = new QHBoxLayout;
    choices->addWidget(operation);
    choices->addWidget(projections);
    choices->addWidget(units);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(regions);
    layout->addLayout(choices);
    layout->addLayout(buttons);
    // In a vertical layout a strut sets a minimum width, here the one worked out for the title
    // bar, so that narrow contents cannot make the window smaller than that.
    layout->addStrut(titleBarWidth(this));
    // The layout now holds the window at its size hint: the user cannot resize it, and a change in
    // the contents' size hint changes the window with it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace quorvix
