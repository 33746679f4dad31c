#include "CalibrationWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "AutoAssign.h"
#include "CalibrationPlots.h"
#include "CalibrationTexts.h"
#include "DialogControls.h"
#include "ImagePath.h"
#include "CalibrationMessages.h"
#include "NumberFormat.h"
#include "PlotCanvas.h"
#include "ReadCalibration.h"
#include "SaturatedLines.h"
#include "Session.h"
#include "SpecCalFile.h"
#include "Twips.h"
#include "WindowNames.h"

namespace quorvix {
namespace {

namespace cm = calibration_messages;

enum TableColumn { kNumberColumn, kColumnColumn, kIntensityColumn, kWavelengthColumn, kResidualColumn, kColumnCount };

QTableWidgetItem* readOnlyItem(const std::string& text) {
    auto* item = new QTableWidgetItem(qs(text));
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QLabel* caption(QWidget* parent, const char* name, const char* text) { return named(new QLabel(QString::fromUtf8(text), parent), name); }

std::optional<double> numberIn(const QLineEdit* edit) { return parseNumber(edit->text().toStdString()); }

}  // namespace

CalibrationWindow::CalibrationWindow(Session& session, QWidget* parent) : QMainWindow(parent), session_(session) {
    setObjectName(qs(windows::kCalibration));
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Wavelength Calibration"));
    buildControls();
    spectrum_ = lampSpectrum(session_);
    findLinesAgain();
    resize(960, 680);
    centreOnScreen(this);
}

void CalibrationWindow::buildControls() {
    auto* central = named(new QWidget(this), "clientArea");
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);

    auto* top = new QHBoxLayout;
    top->addWidget(caption(central, "lblLamp", "Lamp:"));
    cboLamp_ = named(new QComboBox(central), "cboLamp");
    cboLamp_->addItem(QStringLiteral("(none)"));
    for (std::string_view lamp : kLampNames) cboLamp_->addItem(qs(lamp));
    top->addWidget(cboLamp_);
    top->addWidget(caption(central, "lblFrom", "First column (nm):"));
    txtFrom_ = named(new QLineEdit(central), "txtFrom");
    top->addWidget(txtFrom_);
    top->addWidget(caption(central, "lblTo", "Last column (nm):"));
    txtTo_ = named(new QLineEdit(central), "txtTo");
    top->addWidget(txtTo_);
    for (QLineEdit* e : {txtFrom_, txtTo_}) reserveWidthFor(e, QStringLiteral("00000.000"));
    auto* proposeButton = named(new QPushButton(QStringLiteral("&Propose"), central), "cmdPropose");
    top->addWidget(proposeButton);
    top->addStretch(1);
    top->addWidget(caption(central, "lblSigmas", "Threshold (sigmas):"));
    txtSigmas_ = named(new QLineEdit(qs(generalNumberText(kDefaultLineSigmas)), central), "txtSigmas");
    reserveWidthFor(txtSigmas_, QStringLiteral("000.0"));
    top->addWidget(txtSigmas_);
    auto* findButton = named(new QPushButton(QStringLiteral("&Find Lines"), central), "cmdFindLines");
    top->addWidget(findButton);
    layout->addLayout(top);

    picSpectrum_ = named(new PlotCanvas(central), "picSpectrum");
    picSpectrum_->setMinimumHeight(220);
    picSpectrum_->installEventFilter(this);
    layout->addWidget(picSpectrum_, 3);

    auto* middle = new QHBoxLayout;
    grdLines_ = named(new QTableWidget(0, kColumnCount, central), "grdLines");
    grdLines_->setHorizontalHeaderLabels({QStringLiteral("Line"), QStringLiteral("Column"), QStringLiteral("Intensity"),
                                          QStringLiteral("Wavelength (nm)"), QStringLiteral("Residual (nm)")});
    grdLines_->verticalHeader()->setVisible(false);
    grdLines_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdLines_->setSelectionMode(QAbstractItemView::SingleSelection);
    grdLines_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grdLines_->horizontalHeader()->setStretchLastSection(true);
    middle->addWidget(grdLines_, 3);

    auto* side = new QVBoxLayout;
    picResiduals_ = named(new PlotCanvas(central), "picResiduals");
    picResiduals_->setMinimumHeight(120);
    picResiduals_->installEventFilter(this);
    side->addWidget(picResiduals_, 1);
    auto* grid = new QGridLayout;
    grid->addWidget(caption(central, "lblListLine", "List line (nm):"), 0, 0);
    cboListLine_ = named(new QComboBox(central), "cboListLine");
    reserveWidthFor(cboListLine_, QStringLiteral("0000.0000 nm"));
    grid->addWidget(cboListLine_, 0, 1);
    auto* assignButton = named(new QPushButton(QStringLiteral("&Assign"), central), "cmdAssign");
    grid->addWidget(assignButton, 0, 2);
    auto* clearButton = named(new QPushButton(QStringLiteral("C&lear"), central), "cmdClear");
    grid->addWidget(clearButton, 0, 3);
    grid->addWidget(caption(central, "lblDegree", "Degree:"), 1, 0);
    spnDegree_ = named(new QSpinBox(central), "spnDegree");
    spnDegree_->setRange(kMinDegree, kMaxDegree);
    spnDegree_->setValue(2);
    grid->addWidget(spnDegree_, 1, 1);
    grid->addWidget(caption(central, "lblRms", "RMS:"), 2, 0);
    lblvalRms_ = named(new QLabel(central), "lblvalRms");
    reserveWidthFor(lblvalRms_, QStringLiteral("00.0000 nm (00.000 px)"));
    grid->addWidget(lblvalRms_, 2, 1);
    side->addLayout(grid);
    middle->addLayout(side, 2);
    layout->addLayout(middle, 3);

    auto* bottom = new QHBoxLayout;
    lblStatus_ = named(new QLabel(central), "lblStatus");
    lblStatus_->setWordWrap(true);
    bottom->addWidget(lblStatus_, 1);
    cmdWrite_ = named(new QPushButton(QStringLiteral("Write SpecCal.txt"), central), "cmdWrite");
    bottom->addWidget(cmdWrite_);
    auto* close = named(new QPushButton(QStringLiteral("&Close"), central), "cmdClose");
    bottom->addWidget(close);
    layout->addLayout(bottom);

    connect(cboLamp_, &QComboBox::currentIndexChanged, this, [this] { chooseLamp(); });
    connect(proposeButton, &QPushButton::clicked, this, [this] { propose(); });
    connect(findButton, &QPushButton::clicked, this, [this] { findLinesAgain(); });
    connect(assignButton, &QPushButton::clicked, this, [this] { assignFromList(); });
    connect(clearButton, &QPushButton::clicked, this, [this] { clearAssignment(); });
    connect(spnDegree_, &QSpinBox::valueChanged, this, [this] { refit(); });
    connect(grdLines_, &QTableWidget::cellChanged, this, [this](int row, int column) { wavelengthEdited(row, column); });
    connect(cmdWrite_, &QPushButton::clicked, this, [this] { writeSpecCal(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

bool CalibrationWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == picSpectrum_) drawSpectrum();
        if (watched == picResiduals_) drawResiduals();
    }
    return QMainWindow::eventFilter(watched, event);
}

void CalibrationWindow::closeEvent(QCloseEvent* event) {
    if (writing_) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void CalibrationWindow::findLinesAgain() {
    const auto sigmas = numberIn(txtSigmas_);
    if (!sigmas || !(*sigmas > 0)) {
        session_.showError(cm::kBadSigmas);
        return;
    }
    search_ = spectrum_ ? findLines(spectrum_->values, spectrum_->firstColumn, *sigmas) : LineSearch{};
    LineSelection selection = leaveOutSaturatedLines(session_, search_.lines);
    search_.lines = std::move(selection.kept);
    saturatedNote_ = saturatedLinesNote(selection.leftOut);
    assigned_.assign(search_.lines.size(), std::nullopt);
    fillTable();
    drawSpectrum();
    refit();
}

void CalibrationWindow::chooseLamp() {
    list_.reset();
    cboListLine_->clear();
    if (cboLamp_->currentIndex() <= 0) return;
    std::string error;
    list_ = readLampList(cboLamp_->currentText().toStdString(), error);
    if (!list_) {
        session_.showError(error);
        return;
    }
    for (const ReferenceLine& line : list_->lines) cboListLine_->addItem(qs(wavelengthText(line.wavelength)), line.wavelength);
}

// The automatic assignment replaces the table's; one its check refuses leaves the
// table empty and says why, so that nothing of it can be written.
void CalibrationWindow::propose() {
    if (!list_) {
        session_.showError(cm::kChooseLamp);
        return;
    }
    const auto first = numberIn(txtFrom_), last = numberIn(txtTo_);
    if (!first || !last || *first == *last) {
        session_.showError(cm::kBadRange);
        return;
    }
    if (!spectrum_) return;
    const Proposal proposal = proposeCalibration(search_.lines, *list_, spectrum_->firstColumn, spectrum_->lastColumn(),
                                                 *first, *last, spnDegree_->value(), session_.image.width);
    assigned_ = proposal.assigned;
    fillTable();
    refit();
    if (proposal.accepted) return;
    proposalRefusal_ = proposal.refusal;
    showStatus();
}

void CalibrationWindow::assignFromList() {
    const int row = grdLines_->currentRow();
    if (row < 0 || cboListLine_->currentIndex() < 0) {
        session_.showError(cm::kNoLineChosen);
        return;
    }
    assigned_[static_cast<std::size_t>(row)] = cboListLine_->currentData().toDouble();
    fillTable();
    grdLines_->selectRow(row);
    refit();
}

void CalibrationWindow::clearAssignment() {
    const int row = grdLines_->currentRow();
    if (row < 0) return;
    assigned_[static_cast<std::size_t>(row)].reset();
    fillTable();
    grdLines_->selectRow(row);
    refit();
}

void CalibrationWindow::wavelengthEdited(int row, int column) {
    if (filling_ || column != kWavelengthColumn || row < 0 || static_cast<std::size_t>(row) >= assigned_.size()) return;
    const std::string text = grdLines_->item(row, column)->text().trimmed().toStdString();
    auto& slot = assigned_[static_cast<std::size_t>(row)];
    if (text.empty()) {
        slot.reset();
    } else if (const auto value = parseNumber(text); value && *value > 0) {
        slot = *value;
    } else {
        session_.showError(cm::kBadWavelength);
    }
    fillTable();
    refit();
}

void CalibrationWindow::fillTable() {
    filling_ = true;
    grdLines_->setRowCount(static_cast<int>(search_.lines.size()));
    for (std::size_t i = 0; i < search_.lines.size(); ++i) {
        const int row = static_cast<int>(i);
        grdLines_->setItem(row, kNumberColumn, readOnlyItem(std::to_string(i + 1)));
        grdLines_->setItem(row, kColumnColumn, readOnlyItem(columnText(search_.lines[i].column)));
        grdLines_->setItem(row, kIntensityColumn, readOnlyItem(intensityText(search_.lines[i].height)));
        auto* wavelength = new QTableWidgetItem(assigned_[i] ? qs(wavelengthText(*assigned_[i])) : QString());
        wavelength->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdLines_->setItem(row, kWavelengthColumn, wavelength);
        grdLines_->setItem(row, kResidualColumn, readOnlyItem(""));
    }
    filling_ = false;
}

void CalibrationWindow::refit() {
    proposalRefusal_.clear();
    std::vector<CalibrationPair> pairs;
    fitted_.clear();
    for (std::size_t i = 0; i < assigned_.size(); ++i)
        if (assigned_[i]) {
            pairs.push_back(CalibrationPair{search_.lines[i].column, *assigned_[i]});
            fitted_.push_back(i);
        }
    fit_ = fitCalibration(pairs, spnDegree_->value(), session_.image.width);
    filling_ = true;
    for (int row = 0; row < grdLines_->rowCount(); ++row) grdLines_->item(row, kResidualColumn)->setText(QString());
    if (fit_.ok)
        for (std::size_t k = 0; k < fitted_.size(); ++k)
            grdLines_->item(static_cast<int>(fitted_[k]), kResidualColumn)->setText(qs(residualText(fit_.residuals[k])));
    filling_ = false;
    lblvalRms_->setText(fit_.ok ? qs(residualText(fit_.rms) + " nm (" + rmsPixelsText(fit_.rmsPixels) + " px)")
                                : QString());
    showStatus();
    drawResiduals();
}

void CalibrationWindow::showStatus() {
    const auto assigned = std::count_if(assigned_.begin(), assigned_.end(), [](const auto& a) { return a.has_value(); });
    QString text = QStringLiteral("%1 lines found, %2 assigned.").arg(search_.lines.size()).arg(assigned);
    if (!saturatedNote_.empty()) text += QLatin1Char(' ') + qs(saturatedNote_) + QLatin1Char('.');
    if (!proposalRefusal_.empty())
        text += QLatin1Char(' ') + qs(proposalRefusal_);
    else if (!fit_.ok)
        text += QLatin1Char(' ') + qs(fit_.refusal);
    lblStatus_->setText(text);
    cmdWrite_->setEnabled(fit_.ok && proposalRefusal_.empty());
}

void CalibrationWindow::drawSpectrum() {
    if (!spectrum_) {
        picSpectrum_->clearDrawing();
        return;
    }
    picSpectrum_->setItems(lampSpectrumPlot(picSpectrum_->surface(), *spectrum_, search_.lines));
}

void CalibrationWindow::drawResiduals() {
    if (!spectrum_) {
        picResiduals_->clearDrawing();
        return;
    }
    std::vector<ResidualPoint> points;
    if (fit_.ok)
        for (std::size_t k = 0; k < fitted_.size(); ++k)
            points.push_back(ResidualPoint{search_.lines[fitted_[k]].column, fit_.residuals[k]});
    picResiduals_->setItems(residualPlot(picResiduals_->surface(), *spectrum_, points));
}

void CalibrationWindow::writeSpecCal() {
    if (!fit_.ok) return;
    const std::string note = fitNote("Fitted in QuorvixLite", session_.names.fileName, fit_);
    if (auto error = quorvix::writeSpecCal(session_.names.folder, fit_, note)) {
        session_.showError(*error);
        return;
    }
    // The open image takes the new file as a fresh open would read it.
    const std::string path = calibrationFilePath(session_.names);
    readCalibration(session_, path);
    writing_ = true;
    if (session_.hooks.refreshAnalysisWindows) session_.hooks.refreshAnalysisWindows();
    writing_ = false;
    lblStatus_->setText(QStringLiteral("Written: %1").arg(qs(path)));
}

}  // namespace quorvix
