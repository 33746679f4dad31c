// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "CalibrationWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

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

// Turns a lamp spectrum into a wavelength calibration: it finds the lines, pairs them with
// wavelengths, fits the pairs and writes the fit to a file. search_.lines, assigned_ and the
// table's rows run in parallel, index i meaning the same line in each. A change of assignment, by
// proposal, list or typing, updates assigned_, then calls fillTable and then refit, which needs
// the filled cells and ends by refreshing the status and the residual plot. A new line search goes
// the same way, with no assignments left.
QTableWidgetItem* readOnlyItem(const std::string& text) {
    auto* item = new QTableWidgetItem(qs(text));
    // Leaves the wavelength column as the only one the user can type in.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// Empty when the text is no number, which callers must test before using the value.
std::optional<double> numberIn(const QLineEdit* edit) { return parseNumber(edit->text().toStdString()); }

}  // namespace

CalibrationWindow::CalibrationWindow(Session& session, QWidget* parent) : QMainWindow(parent), session_(session) {
    setObjectName(qs(windows::kCalibration));
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Wavelength Calibration"));
    buildControls();
    // Connected after the controls are built, so the values they start with do not set off these
    // handlers.
    connectControls();
    // Without a spectrum the window shows empty plots and nothing to fit.
    if (auto found = lampSpectrum(session_, session_.roi); !refusalOf(found))
        spectrum_ = std::move(std::get<LampSpectrum>(found));
    // Runs without a spectrum too: the search is then empty, and the table, fit and status still
    // get a matching state.
    findLinesAgain();
    resize(960, 680);
    centreOnScreen(this);
}

void CalibrationWindow::connectControls() {
    connect(lampChoice_, &QComboBox::currentIndexChanged, this, [this] { chooseLamp(); });
    connect(proposeButton_, &QPushButton::clicked, this, [this] { propose(); });
    connect(findButton_, &QPushButton::clicked, this, [this] { findLinesAgain(); });
    connect(assignButton_, &QPushButton::clicked, this, [this] { assignFromList(); });
    connect(clearButton_, &QPushButton::clicked, this, [this] { clearAssignment(); });
    connect(degreeChoice_, &QSpinBox::valueChanged, this, [this] { refit(); });
    // The table emits this for changes made by code as well as by the user; filling_ tells them
    // apart.
    connect(lineTable_, &QTableWidget::cellChanged, this,
            [this](int row, int column) { wavelengthEdited(row, column); });
    connect(writeButton_, &QPushButton::clicked, this, [this] { writeSpecCal(); });
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
}

bool CalibrationWindow::eventFilter(QObject* watched, QEvent* event) {
    // The plot items are computed for the size of the surface, so each plot is computed again when
    // its size changes.
    if (event->type() == QEvent::Resize) {
        if (watched == spectrumPlot_) drawSpectrum();
        if (watched == residualPlot_) drawResiduals();
    }
    return QMainWindow::eventFilter(watched, event);
}

void CalibrationWindow::closeEvent(QCloseEvent* event) {
    // writing_ is set while the analysis windows are refreshed. Refusing a close in that time
    // keeps this window open for the rest of writeSpecCal; a reopen through WindowRegistry would
    // then bring it forward instead of replacing it.
    if (writing_) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void CalibrationWindow::findLinesAgain() {
    const auto sigmas = numberIn(sigmasEdit_);
    // Written as a negation so that NaN is refused along with zero and negative values. The
    // earlier lines and assignments stay as they were.
    if (!sigmas || !(*sigmas > 0)) {
        session_.showError(cm::kBadSigmas);
        return;
    }
    search_ = spectrum_ ? findLines(spectrum_->values, spectrum_->firstColumn, *sigmas) : LineSearch{};
    LineSelection selection = leaveOutSaturatedLines(session_, session_.roi, search_.lines);
    search_.lines = std::move(selection.kept);
    saturatedNote_ = saturatedLinesNote(selection.leftOut);
    // Old assignments belong to the old indices, so they are all dropped. The size must match
    // before fillTable, which reads assigned_[i] for each line.
    assigned_.assign(search_.lines.size(), std::nullopt);
    fillTable();
    drawSpectrum();
    refit();
}

void CalibrationWindow::chooseLamp() {
    // Dropped first, so that a list that cannot be read leaves none behind and propose() asks for
    // a lamp. Wavelengths already assigned stay.
    list_.reset();
    listLineChoice_->clear();
    // Covers both no selection (-1) and the first entry (0), for which no list is read.
    if (lampChoice_->currentIndex() <= 0) return;
    Outcome<LineList> list = readLampList(lampChoice_->currentText().toStdString());
    if (const Refusal* refusal = refusalOf(list)) {
        session_.showError(refusal->reason);
        return;
    }
    list_ = std::get<LineList>(std::move(list));
    // The number itself goes along as item data, so assignFromList gets the full value and not the
    // formatted text.
    for (const ReferenceLine& line : list_->lines)
        listLineChoice_->addItem(qs(wavelengthText(line.wavelength)), line.wavelength);
}

// The automatic assignment replaces the table's; one its check refuses leaves the
// table empty and says why, so that nothing of it can be written.
void CalibrationWindow::propose() {
    if (!list_) {
        session_.showError(cm::kChooseLamp);
        return;
    }
    const auto first = numberIn(firstWavelengthEdit_), last = numberIn(lastWavelengthEdit_);
    // Only equal ends are refused here; a falling range such as 700 to 400 is passed on.
    if (!first || !last || *first == *last) {
        session_.showError(cm::kBadRange);
        return;
    }
    if (!spectrum_) return;
    const Outcome<Proposal> proposal =
        proposeCalibration(search_.lines, *list_, spectrum_->firstColumn, spectrum_->lastColumn(), *first, *last,
                           degreeChoice_->value(), session_.image.width);
    const Refusal* refusal = refusalOf(proposal);
    if (refusal != nullptr)
        assigned_.assign(search_.lines.size(), std::nullopt);
    else
        assigned_ = std::get<Proposal>(proposal).assigned;
    fillTable();
    refit();
    if (refusal == nullptr) return;
    // Set after refit(), which clears it, and then shown by a second showStatus(). Set any
    // earlier, the reason would be lost.
    proposalRefusal_ = refusal->reason;
    showStatus();
}

void CalibrationWindow::assignFromList() {
    const int row = lineTable_->currentRow();
    if (row < 0 || listLineChoice_->currentIndex() < 0) {
        session_.showError(cm::kNoLineChosen);
        return;
    }
    // The row is a valid index because fillTable gives the table as many rows as there are lines,
    // and assigned_ has that size too.
    assigned_[static_cast<std::size_t>(row)] = listLineChoice_->currentData().toDouble();
    fillTable();
    lineTable_->selectRow(row);
    refit();
}

void CalibrationWindow::clearAssignment() {
    const int row = lineTable_->currentRow();
    if (row < 0) return;
    // The line stays in the table and only drops out of the fit.
    assigned_[static_cast<std::size_t>(row)].reset();
    fillTable();
    lineTable_->selectRow(row);
    refit();
}

void CalibrationWindow::wavelengthEdited(int row, int column) {
    // Skips the signals raised while fillTable or refit writes cells; without this, each write
    // would start another refill.
    if (filling_ || column != kWavelengthColumn || row < 0 || static_cast<std::size_t>(row) >= assigned_.size()) return;
    const std::string text = lineTable_->item(row, column)->text().trimmed().toStdString();
    auto& slot = assigned_[static_cast<std::size_t>(row)];
    if (text.empty()) {
        slot.reset();
    } else if (const auto value = parseNumber(text); value && *value > 0) {
        slot = *value;
    } else {
        // The slot keeps its value, and fillTable below puts it back in the cell: after 546.07,
        // typing "abc" shows the message and then 546.07 again.
        session_.showError(cm::kBadWavelength);
    }
    fillTable();
    refit();
}

void CalibrationWindow::fillTable() {
    filling_ = true;
    // Shrinking the table removes surplus rows; in the others setItem deletes the old item and
    // takes ownership of the new one.
    lineTable_->setRowCount(static_cast<int>(search_.lines.size()));
    for (std::size_t i = 0; i < search_.lines.size(); ++i) {
        const int row = static_cast<int>(i);
        lineTable_->setItem(row, kNumberColumn, readOnlyItem(std::to_string(i + 1)));
        lineTable_->setItem(row, kColumnColumn, readOnlyItem(columnText(search_.lines[i].column)));
        lineTable_->setItem(row, kIntensityColumn, readOnlyItem(intensityText(search_.lines[i].height)));
        auto* wavelength = new QTableWidgetItem(assigned_[i] ? qs(wavelengthText(*assigned_[i])) : QString());
        wavelength->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lineTable_->setItem(row, kWavelengthColumn, wavelength);
        lineTable_->setItem(row, kResidualColumn, readOnlyItem(""));
    }
    filling_ = false;
}

void CalibrationWindow::refit() {
    // A fit made after a refused proposal withdraws the refusal, so that showStatus can enable
    // writing again.
    proposalRefusal_.clear();
    std::vector<CalibrationPair> pairs;
    fitted_.clear();
    for (std::size_t i = 0; i < assigned_.size(); ++i)
        if (assigned_[i]) {
            pairs.push_back(CalibrationPair{search_.lines[i].column, *assigned_[i]});
            fitted_.push_back(i);
        }
    fit_ = fitCalibration(pairs, degreeChoice_->value(), session_.image.width);
    const CalibrationFit* current = fit();
    filling_ = true;
    // Cleared in all rows first, since a line that has left the fit would otherwise keep its old
    // residual.
    for (int row = 0; row < lineTable_->rowCount(); ++row) lineTable_->item(row, kResidualColumn)->setText(QString());
    if (current != nullptr)
        for (std::size_t k = 0; k < fitted_.size(); ++k)
            lineTable_->item(static_cast<int>(fitted_[k]), kResidualColumn)
                ->setText(qs(residualText(current->residuals[k])));
    filling_ = false;
    rmsValue_->setText(current != nullptr
                           ? qs(residualText(current->rms) + " nm (" + rmsPixelsText(current->rmsPixels) + " px)")
                           : QString());
    showStatus();
    drawResiduals();
}

void CalibrationWindow::showStatus() {
    const auto assigned = std::count_if(assigned_.begin(), assigned_.end(), [](const auto& a) { return a.has_value(); });
    QString text = QStringLiteral("%1 lines found, %2 assigned.").arg(search_.lines.size()).arg(assigned);
    if (!saturatedNote_.empty()) text += QLatin1Char(' ') + qs(saturatedNote_) + QLatin1Char('.');
    // One reason at most is shown. After a refused proposal there are no assignments, and its own
    // reason comes before whatever the empty fit reports.
    if (!proposalRefusal_.empty())
        text += QLatin1Char(' ') + qs(proposalRefusal_);
    else if (const Refusal* refusal = refusalOf(fit_))
        text += QLatin1Char(' ') + qs(refusal->reason);
    statusLine_->setText(text);
    // Writing needs a fit and no refused proposal.
    writeButton_->setEnabled(fit() != nullptr && proposalRefusal_.empty());
}

void CalibrationWindow::drawSpectrum() {
    if (!spectrum_) {
        spectrumPlot_->clearDrawing();
        return;
    }
    spectrumPlot_->setItems(lampSpectrumPlot(spectrumPlot_->surface(), *spectrum_, search_.lines));
}

void CalibrationWindow::drawResiduals() {
    if (!spectrum_) {
        residualPlot_->clearDrawing();
        return;
    }
    std::vector<ResidualPoint> points;
    // Without a fit the list stays empty, which takes the points of the previous fit off the plot.
    if (const CalibrationFit* current = fit())
        for (std::size_t k = 0; k < fitted_.size(); ++k)
            points.push_back(ResidualPoint{search_.lines[fitted_[k]].column, current->residuals[k]});
    residualPlot_->setItems(residualPlot(residualPlot_->surface(), *spectrum_, points));
}

void CalibrationWindow::writeSpecCal() {
    const CalibrationFit* current = fit();
    if (current == nullptr) return;
    const std::string note = fitNote("Fitted in QuorvixLite", session_.names.fileName, *current);
    // Qualified, because the member of the same name hides the free function. If the write is
    // refused, the open image keeps its calibration.
    const Outcome<Done> written = quorvix::writeSpecCal(session_.names.folder, *current, note);
    if (const Refusal* refusal = refusalOf(written)) {
        session_.showError(refusal->reason);
        return;
    }
    // The open image takes the new file as a fresh open would read it.
    const std::string path = calibrationFilePath(session_.names);
    readCalibration(session_, path);
    // The refresh comes after the new calibration is read, so the other windows can work from it.
    // The flag covers just this call, during which closeEvent refuses.
    writing_ = true;
    if (session_.hooks.refreshAnalysisWindows) session_.hooks.refreshAnalysisWindows();
    writing_ = false;
    // Set last, and it stays until the next showStatus() replaces it.
    statusLine_->setText(QStringLiteral("Written: %1").arg(qs(path)));
}

}  // namespace quorvix
