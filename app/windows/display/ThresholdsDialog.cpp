// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ThresholdsDialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "DialogControls.h"

namespace quorvix {
namespace {

// Turns the user's actions in a threshold window into calls on its model, and the model's answers
// into shown texts and signals. The constructor picks names and captions by kind, fills both
// frames from the model and only then connects the option buttons. Set and Close hand both typed
// texts to the model; if it accepts them it returns the texts to show, and applyRequested()
// follows when the kind acts on the display. Closing by any route ends in closeEvent(), where the
// model may put the opening state back.
struct Captions {
    const char* objectName;
    const char* title;
    const char* lowerValueLabel;
    const char* upperValueLabel;
    const char* setButtonName;
};

// Initial leaves the switch for the return below it. With no default label, a compiler that checks
// switches over enums can point out a kind added later.
Captions captionsFor(ThresholdDialogKind kind) {
    switch (kind) {
        case ThresholdDialogKind::PerCent:
            return {"frmImageDisplayThresholdsAsPerCentValuesfrm", "Display Thresholds As % Values", "% Below",
                    "% Above", "cmdApply"};
        case ThresholdDialogKind::Absolute:
            return {"frmImageDisplayThresholdsAsAbsoluteValuesfrm", "Display Thresholds As Absolute Values", "Value",
                    "Value", "cmdApply"};
        case ThresholdDialogKind::Initial: break;
    }
    return {"frmFileInitialDisplayThresholdsfrm", "Initial Display Thresholds", "% Below", "% Above",
            "cmdFileSave"};
}

QString qText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

ThresholdsDialog::ThresholdsDialog(Session& session, ThresholdDialogKind kind, QWidget* parent)
    : QWidget(parent, kFixedDialogFlags), model_(session, kind) {
    const Captions captions = captionsFor(kind);
    setObjectName(QString::fromLatin1(captions.objectName));
    setWindowTitle(QString::fromLatin1(captions.title));
    // The deletion is deferred, so receivers of closed() still find the object alive. It also
    // means the dialog must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);

    const bool absolute = kind == ThresholdDialogKind::Absolute;
    const ThresholdTexts texts = model_.openingTexts();
    // A null label name leaves the minimum or maximum out of the frame, as for the per-cent kinds.
    // The odd spellings are lookup keys, used as they stand by the tests.
    const ThresholdFrameNames lowerNames{"fraLoThreshhold",   "Lower Threshold",     "optLoThresholdOn",
                                "optLoThresholdOff", "txtLoThresholdValue", "lblLoThresholdValue",
                                absolute ? "lblMinimum" : nullptr, "Minimum", "lblMiniimumValue"};
    const ThresholdFrameNames upperNames{"fraHiThreshhold",   "Upper Threshold",     "optHiThresholdOn",
                                "optHiThresholdOff", "txtHiThresholdValue", "lblHiThresholdValue",
                                absolute ? "lblMaximum" : nullptr, "Maximum", "lblMaxiimumValue"};
    const ThresholdFrame lower =
        thresholdFrame(this, lowerNames, captions.lowerValueLabel, model_.lowerOn(), texts.lower, model_.minimumText());
    const ThresholdFrame upper =
        thresholdFrame(this, upperNames, captions.upperValueLabel, model_.upperOn(), texts.upper, model_.maximumText());
    lowerText_ = lower.text;
    upperText_ = upper.text;

    auto* frames = new QHBoxLayout;
    frames->addWidget(lower.frame);
    frames->addWidget(upper.frame);
    QHBoxLayout* buttons = setCloseCancelButtons(
        this, captions.setButtonName, [this] { setClicked(); }, [this] { return closeClicked(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(frames);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Connected after the controls are filled: only the user's choices change the flags.
    connect(lower.on, &QRadioButton::toggled, this, [this](bool on) { model_.setLowerOn(on); });
    // The Off buttons need no connection: choosing Off unchecks On, whose toggled(false) brings
    // the change.
    connect(upper.on, &QRadioButton::toggled, this, [this](bool on) { model_.setUpperOn(on); });
}

void ThresholdsDialog::showStored(const ThresholdTexts& texts) {
    lowerText_->setText(qText(texts.lower));
    upperText_->setText(qText(texts.upper));
    if (model_.appliesToDisplay()) emit applyRequested();
}

void ThresholdsDialog::setClicked() {
    // A refusal returns no texts, so the fields keep what was typed and no signal goes out.
    if (auto texts = model_.set(lowerText_->text().toStdString(), upperText_->text().toStdString()))
        showStored(*texts);
}

bool ThresholdsDialog::closeClicked() {
    auto texts = model_.closeButton(lowerText_->text().toStdString(), upperText_->text().toStdString());
    if (texts) showStored(*texts);
    return texts.has_value();
}

void ThresholdsDialog::closeEvent(QCloseEvent* event) {
    event->accept();
    // The object outlives its first close until the deferred deletion, and a second close must not
    // restore or report again.
    if (closed_) return;
    closed_ = true;
    if (model_.close()) emit applyRequested();
    emit closed();
}

void ThresholdsDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (centred_) return;
    centred_ = true;
    if (const QScreen* s = screen()) {
        // The size must be settled before the frame is measured. A 400 x 300 frame on a 1920 x
        // 1040 area at the origin goes to (760, 370).
        adjustSize();
        QRect box = frameGeometry();
        box.moveCenter(s->availableGeometry().center());
        move(box.topLeft());
    }
}

}  // namespace quorvix
