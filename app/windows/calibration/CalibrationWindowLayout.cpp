// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The calibration window's controls and their layout.
#include "CalibrationWindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "DialogControls.h"
#include "LampSpectrum.h"
#include "LineFinding.h"
#include "LineList.h"
#include "NumberFormat.h"
#include "PlotCanvas.h"
#include "PolynomialFit.h"

namespace quorvix {
namespace {

// Lays out the calibration window from top to bottom: the lamp and range row, the spectrum plot,
// the line table beside the residual plot and the assignment grid, then the status row. Each
// control is created under the central widget with an object name, by which the tests look it up,
// and those needed later are kept in the window's pointers. These pointers are null until
// buildControls() has run, so it must come before any code that connects, fills or reads the
// controls. Nothing is connected or computed here; only the event filters of the two plots are
// installed.
QLabel* caption(QWidget* parent, const char* name, const char* text) {
    return named(new QLabel(QString::fromUtf8(text), parent), name);
}

}  // namespace

void CalibrationWindow::buildControls() {
    auto* central = named(new QWidget(this), "clientArea");
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);

    auto* top = new QHBoxLayout;
    top->addWidget(caption(central, "lblLamp", "Lamp:"));
    lampChoice_ = named(new QComboBox(central), "cboLamp");
    // The first item added becomes the current one, so the window opens with no lamp chosen, and
    // the lamp names start at index 1.
    lampChoice_->addItem(QStringLiteral("(none)"));
    for (std::string_view lamp : kLampNames) lampChoice_->addItem(qs(lamp));
    top->addWidget(lampChoice_);
    top->addWidget(caption(central, "lblFrom", "First column (nm):"));
    firstWavelengthEdit_ = named(new QLineEdit(central), "txtFrom");
    top->addWidget(firstWavelengthEdit_);
    top->addWidget(caption(central, "lblTo", "Last column (nm):"));
    lastWavelengthEdit_ = named(new QLineEdit(central), "txtTo");
    top->addWidget(lastWavelengthEdit_);
    for (QLineEdit* e : {firstWavelengthEdit_, lastWavelengthEdit_}) reserveWidthFor(e, QStringLiteral("00000.000"));
    proposeButton_ = named(new QPushButton(QStringLiteral("&Propose"), central), "cmdPropose");
    top->addWidget(proposeButton_);
    top->addStretch(1);
    top->addWidget(caption(central, "lblSigmas", "Threshold (sigmas):"));
    // Unlike the two wavelength fields, which open empty, the threshold opens with its default.
    sigmasEdit_ = named(new QLineEdit(qs(generalNumberText(kDefaultLineSigmas)), central), "txtSigmas");
    reserveWidthFor(sigmasEdit_, QStringLiteral("000.0"));
    top->addWidget(sigmasEdit_);
    findButton_ = named(new QPushButton(QStringLiteral("&Find Lines"), central), "cmdFindLines");
    top->addWidget(findButton_);
    layout->addLayout(top);

    spectrumPlot_ = named(new PlotCanvas(central), "picSpectrum");
    spectrumPlot_->setMinimumHeight(220);
    // From here on the plot's events reach eventFilter() first. Both plots share that filter, so
    // it must tell them apart by the watched object.
    spectrumPlot_->installEventFilter(this);
    layout->addWidget(spectrumPlot_, 3);

    auto* middle = new QHBoxLayout;
    // kColumnCount is the last enumerator of TableColumn and so equals 5. The header labels must
    // stay in the order of the enum; the tests also read columns 3 and 4 by number.
    lineTable_ = named(new QTableWidget(0, kColumnCount, central), "grdLines");
    lineTable_->setHorizontalHeaderLabels({QStringLiteral("Line"), QStringLiteral("Column"),
                                           QStringLiteral("Intensity"), QStringLiteral("Wavelength (nm)"),
                                           QStringLiteral("Residual (nm)")});
    lineTable_->verticalHeader()->setVisible(false);
    // At most one whole row is selected, so there is a single line for a list wavelength to be
    // assigned to.
    lineTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lineTable_->setSelectionMode(QAbstractItemView::SingleSelection);
    lineTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lineTable_->horizontalHeader()->setStretchLastSection(true);
    middle->addWidget(lineTable_, 3);

    auto* side = new QVBoxLayout;
    residualPlot_ = named(new PlotCanvas(central), "picResiduals");
    residualPlot_->setMinimumHeight(120);
    residualPlot_->installEventFilter(this);
    side->addWidget(residualPlot_, 1);
    auto* grid = new QGridLayout;
    grid->addWidget(caption(central, "lblListLine", "List line (nm):"), 0, 0);
    listLineChoice_ = named(new QComboBox(central), "cboListLine");
    reserveWidthFor(listLineChoice_, QStringLiteral("0000.0000 nm"));
    grid->addWidget(listLineChoice_, 0, 1);
    assignButton_ = named(new QPushButton(QStringLiteral("&Assign"), central), "cmdAssign");
    grid->addWidget(assignButton_, 0, 2);
    // The mnemonic is L because C belongs to "&Close"; a letter used twice would no longer press
    // one button directly.
    clearButton_ = named(new QPushButton(QStringLiteral("C&lear"), central), "cmdClear");
    grid->addWidget(clearButton_, 0, 3);
    grid->addWidget(caption(central, "lblDegree", "Degree:"), 1, 0);
    degreeChoice_ = named(new QSpinBox(central), "spnDegree");
    // The range comes first because a spin box moves a value outside its range to the nearest
    // limit.
    degreeChoice_->setRange(kMinDegree, kMaxDegree);
    degreeChoice_->setValue(2);
    grid->addWidget(degreeChoice_, 1, 1);
    grid->addWidget(caption(central, "lblRms", "RMS:"), 2, 0);
    rmsValue_ = named(new QLabel(central), "lblvalRms");
    reserveWidthFor(rmsValue_, QStringLiteral("00.0000 nm (00.000 px)"));
    grid->addWidget(rmsValue_, 2, 1);
    side->addLayout(grid);
    middle->addLayout(side, 2);
    layout->addLayout(middle, 3);

    auto* bottom = new QHBoxLayout;
    statusLine_ = named(new QLabel(central), "lblStatus");
    statusLine_->setWordWrap(true);
    // A refusal's reason takes two lines at the designed width: room for both, so the
    // window's fixed height does not cut off the second.
    statusLine_->setMinimumHeight(2 * statusLine_->fontMetrics().lineSpacing() + 2);
    // The stretch gives the status text all spare width and keeps the buttons at the right.
    bottom->addWidget(statusLine_, 1);
    writeButton_ = named(new QPushButton(QStringLiteral("Write SpecCal.txt"), central), "cmdWrite");
    bottom->addWidget(writeButton_);
    closeButton_ = named(new QPushButton(QStringLiteral("&Close"), central), "cmdClose");
    bottom->addWidget(closeButton_);
    layout->addLayout(bottom);
}

}  // namespace quorvix
