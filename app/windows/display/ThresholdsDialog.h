// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The three display-threshold dialogs: the per-cent and absolute-value dialogs of the
// current image and the initial-values dialog. One modeless window class, laid out for
// the kind it is opened as; the checks and stores are ThresholdDialogModel's.
//
// The window knows nothing of the main window. It reports through two signals:
//  - applyRequested(): the display thresholds changed (a successful "&Set" or "&Close",
//    or a close that put the opening copy back); the receiver rebuilds the display,
//    refreshes the view at the current zoom and redraws an open histogram window.
//    Never emitted by the initial-values dialog.
//  - closed(): emitted once, at the end of every way of closing, after any
//    applyRequested(); the receiver clears its menu check mark and "open" flag.
// The window deletes itself once closed (Qt::WA_DeleteOnClose): hold it in a QPointer.
#include <QWidget>

#include "Session.h"
#include "ThresholdDialogLogic.h"

class QLineEdit;
class QRadioButton;

namespace quorvix {

class ThresholdsDialog : public QWidget {
    Q_OBJECT

public:
    // Opening: saves the copy of the state the dialog edits and fills the controls.
    // The window is a top-level window (a parent only keeps it above the parent); it is
    // centred on the screen when first shown.
    ThresholdsDialog(Session& session, ThresholdDialogKind kind, QWidget* parent = nullptr);

    ThresholdDialogKind kind() const { return model_.kind(); }

signals:
    void applyRequested();
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setClicked();
    bool closeClicked();  // true when the dialog is to close
    void showStored(const ThresholdTexts& texts);

    ThresholdDialogModel model_;
    QLineEdit* lowerText_ = nullptr;
    QLineEdit* upperText_ = nullptr;
    bool centred_ = false;
    bool closed_ = false;
};

}  // namespace quorvix
