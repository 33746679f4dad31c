// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "DataThresholdsWindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

#include "DialogControls.h"
#include "Twips.h"

namespace quorvix {
namespace {

// Builds a small non-modal dialog with one frame per threshold and hands what the user does to
// model_, which holds the texts and the on/off states. Text travels only at the two buttons:
// takeTexts copies both boxes into the model's view, the model acts, and showTexts writes the view
// back. Option clicks go straight to the model and leave the boxes alone. Closing ends in
// closeEvent, which tells the model once.
const ThresholdFrameNames kLower{"fraLoThreshhold",     "Lower Threshold",     "optLoThresholdOn",
                                 "optLoThresholdOff",   "txtLoThresholdValue", "lblLoThresholdValue",
                                 "lblMinimum",          "Minimum",             "lblMiniimumValue"};
const ThresholdFrameNames kUpper{"fraHiThreshhold",     "Upper Threshold",     "optHiThresholdOn",
                                 "optHiThresholdOff",   "txtHiThresholdValue", "lblHiThresholdValue",
                                 "lblMaximum",          "Maximum",             "lblMaxiimumValue"};

}  // namespace

DataThresholdsWindow::DataThresholdsWindow(Session& session, QWidget* parent)
    : QDialog(parent), model_(session) {
    setObjectName(QStringLiteral("frmAnalysisDataThresholdsAsAbsoluteValuesfrm"));
    setWindowTitle(QStringLiteral("Data Thresholds"));
    setModal(false);
    setWindowFlags(kFixedDialogFlags);

    const DataThresholdsView& view = model_.view();
    const ThresholdFrame lower = thresholdFrame(this, kLower, "Value", view.lowerOn, view.lowerText, view.minimumText);
    const ThresholdFrame upper = thresholdFrame(this, kUpper, "Value", view.upperOn, view.upperText, view.maximumText);
    lowerText_ = lower.text;
    upperText_ = upper.text;
    // Only the user's clicks change the flags (not the selection made above).
    const std::pair<QRadioButton*, DataThresholdOption> options[] = {
        {lower.on, DataThresholdOption::LowerOn},
        {lower.off, DataThresholdOption::LowerOff},
        {upper.on, DataThresholdOption::UpperOn},
        {upper.off, DataThresholdOption::UpperOff},
    };
    // The init-capture gives each lambda its own copy of the option; a reference would dangle,
    // because the array ends with the constructor while the connections live on.
    for (const auto& [button, option] : options)
        connect(button, &QRadioButton::clicked, this, [this, option = option] { model_.click(option); });

    QHBoxLayout* buttons = setCloseCancelButtons(
        this, "cmdApply",
        [this] {
            takeTexts();
            model_.set();
            showTexts();
        },
        [this] {
            // The model reads its view and not the boxes, so the texts go in first. A false
            // result, as for a refused text, leaves the window open.
            takeTexts();
            const bool done = model_.closeButton();
            showTexts();
            return done;
        });

    layOutFramesAndButtons(this, lower.frame, upper.frame, buttons);
    centreOnScreen(this);
}

void DataThresholdsWindow::takeTexts() {
    model_.view().lowerText = lowerText_->text().toStdString();
    model_.view().upperText = upperText_->text().toStdString();
}

// The model may have rewritten a text: a typed 199.5 comes back as 200.
void DataThresholdsWindow::showTexts() {
    lowerText_->setText(QString::fromStdString(model_.view().lowerText));
    upperText_->setText(QString::fromStdString(model_.view().upperText));
}

void DataThresholdsWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    // A further close event is still accepted, but must not run the model's restore a second time.
    if (closed_) return;
    closed_ = true;
    // Every way of closing puts back the thresholds of the opening unless "&Close"
    // stored new ones.
    model_.close();
}

}  // namespace quorvix
