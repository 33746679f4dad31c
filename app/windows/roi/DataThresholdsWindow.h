// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// frmAnalysisDataThresholdsAsAbsoluteValuesfrm: the lower and upper data thresholds
// that limit which values the measurements take into account. The checks, the
// restore copy and ApplyDataThresholds are DataThresholdsDialog's; the window copies
// the typed texts in before "&Set" / "&Close" and shows the stored ones afterwards.
#include <QDialog>

#include "DataThresholds.h"

class QLineEdit;

namespace quorvix {

class DataThresholdsWindow : public QDialog {
    Q_OBJECT

public:
    explicit DataThresholdsWindow(Session& session, QWidget* parent = nullptr);

    // Escape closes the window as every other way does, with its closing behaviour
    // (a plain dialog rejection would skip the close event).
    void reject() override { close(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void takeTexts();
    void showTexts();

    DataThresholdsDialog model_;
    QLineEdit* lowerText_ = nullptr;
    QLineEdit* upperText_ = nullptr;
    bool closed_ = false;
};

}  // namespace quorvix
