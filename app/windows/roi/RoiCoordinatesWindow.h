// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// frmAnalysisRegionsofInterestValuesfrm: the regions' bounds typed as numbers, RoI 2
// on or off with its top row, the combination, the projection mode and the X units.
// The checks, the restore copy and ApplyRoiChange are RoiCoordinatesDialog's: the
// window copies the typed texts in before "&Set" / "&Close", forwards option clicks,
// and shows the model's fields and enabled states after each of them.
#include <QDialog>

#include <vector>

#include "RoiCoordinatesDialog.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace quorvix {

class RoiCoordinatesWindow : public QDialog {
    Q_OBJECT

public:
    explicit RoiCoordinatesWindow(Session& session, QWidget* parent = nullptr);

    // Escape closes the window as every other way does, with its closing behaviour
    // (a plain dialog rejection would skip the close event).
    void reject() override { close(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Creates the frames, boxes and options and lays them out (RoiCoordinatesWindowLayout.cpp).
    void buildControls();
    // An option button whose clicks go to the model.
    QRadioButton* option(QWidget* frame, const char* name, const char* caption, RoiDialogOption choice);
    // "&Set" and "&Close" with the typed texts; the latter says whether the window closes.
    void setPressed();
    bool closePressed();
    void takeTexts();
    void showView();

    RoiCoordinatesDialog model_;
    QLineEdit* roi1MinX_ = nullptr;
    QLineEdit* roi1MinY_ = nullptr;
    QLineEdit* roi1MaxX_ = nullptr;
    QLineEdit* roi1MaxY_ = nullptr;
    QLabel* roi2MinX_ = nullptr;
    QLabel* roi2MinY_ = nullptr;
    QLabel* roi2MaxX_ = nullptr;
    QLineEdit* roi2MaxY_ = nullptr;
    struct OptionButton {
        QRadioButton* button;
        RoiDialogOption choice;
    };
    std::vector<OptionButton> options_;
    bool closed_ = false;
};

}  // namespace quorvix
