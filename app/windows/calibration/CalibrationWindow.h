// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// frmAnalysisWavelengthCalibrationfrm: wavelength calibration from the lamp image that
// is open. The X projection of RoI 1 with its found lines marked and numbered, a table
// of the lines (column, intensity, assigned wavelength, residual) in which wavelengths
// are typed or picked from the chosen lamp's list, an automatic first guess from an
// approximate range (used only when its check accepts it; otherwise the status says why
// and nothing is assigned), the degree, the fit's RMS in nm and pixels and a residual
// plot; "Write SpecCal.txt" puts the file beside the image and the open image takes it
// at once. The spectrum is quorvix-calibrate's (lampSpectrum); a region change reopens
// the window on the new RoI 1. Lines with saturated pixels at their peak are left out,
// and the status names them.
#include <QMainWindow>

#include <optional>
#include <string>
#include <vector>

#include "LampSpectrum.h"
#include "LineFinding.h"
#include "LineList.h"
#include "PolynomialFit.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace quorvix {

class PlotCanvas;
struct Session;

class CalibrationWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit CalibrationWindow(Session& session, QWidget* parent = nullptr);

    // The fit of the assigned lines; nullptr while they give none.
    const CalibrationFit* fit() const { return std::get_if<CalibrationFit>(&fit_); }
    const std::vector<FoundLine>& lines() const { return search_.lines; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Refused while the window itself asks the analysis windows to follow a written
    // calibration, so that it stays as it is.
    void closeEvent(QCloseEvent* event) override;

private:
    enum TableColumn {
        kNumberColumn,
        kColumnColumn,
        kIntensityColumn,
        kWavelengthColumn,
        kResidualColumn,
        kColumnCount
    };

    // Creates the controls and lays them out (CalibrationWindowLayout.cpp).
    void buildControls();
    void connectControls();
    void findLinesAgain();
    void chooseLamp();
    void propose();
    void assignFromList();
    void clearAssignment();
    void wavelengthEdited(int row, int column);
    void fillTable();
    void refit();
    void showStatus();
    void drawSpectrum();
    void drawResiduals();
    void writeSpecCal();

    Session& session_;
    std::optional<LampSpectrum> spectrum_;
    LineSearch search_;
    std::vector<std::optional<double>> assigned_;  // per found line
    std::optional<LineList> list_;
    Outcome<CalibrationFit> fit_ = Refusal{};
    std::vector<std::size_t> fitted_;  // found line of each fitted pair
    bool filling_ = false;
    bool writing_ = false;
    // Which found lines were left out for saturated pixels at their peak; empty when none.
    std::string saturatedNote_;
    std::string proposalRefusal_;  // why the last automatic assignment was refused, until the next change

    QComboBox* lampChoice_ = nullptr;
    QLineEdit* firstWavelengthEdit_ = nullptr;
    QLineEdit* lastWavelengthEdit_ = nullptr;
    QLineEdit* sigmasEdit_ = nullptr;
    PlotCanvas* spectrumPlot_ = nullptr;
    PlotCanvas* residualPlot_ = nullptr;
    QTableWidget* lineTable_ = nullptr;
    QComboBox* listLineChoice_ = nullptr;
    QSpinBox* degreeChoice_ = nullptr;
    QLabel* rmsValue_ = nullptr;
    QLabel* statusLine_ = nullptr;
    QPushButton* writeButton_ = nullptr;
    QPushButton* proposeButton_ = nullptr;
    QPushButton* findButton_ = nullptr;
    QPushButton* assignButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

}  // namespace quorvix
