// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "RoiCoordinatesWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "DialogControls.h"
#include "Twips.h"

namespace quorvix {

// Ties the coordinate boxes and option buttons to model_, whose view the widgets mirror. An option
// click, Set and Close all run the same round: takeTexts copies the typed boxes into the view, the
// model acts, and showView writes texts, selections and enabled states back. The constructor has
// to build the controls before showView, which dereferences them, and to size the window before
// centring it.
RoiCoordinatesWindow::RoiCoordinatesWindow(Session& session, QWidget* parent) : QDialog(parent), model_(session) {
    setObjectName(QStringLiteral("frmAnalysisRegionsofInterestValuesfrm"));
    setWindowTitle(QStringLiteral("Regions of Interest - Coordinates"));
    setModal(false);
    setWindowFlags(kFixedDialogFlags);
    buildControls();
    showView();
    adjustSize();
    centreOnScreen(this);
}

QRadioButton* RoiCoordinatesWindow::option(QWidget* frame, const char* name, const char* caption,
                                           RoiDialogOption choice) {
    auto* button = named(new QRadioButton(QString::fromLatin1(caption), frame), name);
    // clicked, not toggled: showing the model's selection must not count as a click.
    connect(button, &QRadioButton::clicked, this, [this, choice] {
        // Saves typing that has not been set yet. showView rewrites every box from the view, so
        // without this step a unit change would throw away a row just typed.
        takeTexts();
        model_.click(choice);
        showView();
    });
    // showView walks this list, so a button missing from it would never get its selection or
    // enabled state.
    options_.push_back({button, choice});
    return button;
}

void RoiCoordinatesWindow::setPressed() {
    takeTexts();
    model_.set();
    showView();
}

bool RoiCoordinatesWindow::closePressed() {
    takeTexts();
    const bool done = model_.closeButton();
    // Runs on refusal too, because the model may have rewritten some boxes before it met the
    // fault.
    showView();
    return done;
}

// Reads just the five editable boxes. The other three bounds of RoI 2 are labels, which the user
// cannot change.
void RoiCoordinatesWindow::takeTexts() {
    RoiDialogView& v = model_.view();
    v.roi1MinX = roi1MinX_->text().toStdString();
    v.roi1MinY = roi1MinY_->text().toStdString();
    v.roi1MaxX = roi1MaxX_->text().toStdString();
    v.roi1MaxY = roi1MaxY_->text().toStdString();
    v.roi2MaxY = roi2MaxY_->text().toStdString();
}

void RoiCoordinatesWindow::showView() {
    const RoiDialogView& v = model_.view();
    roi1MinX_->setText(qs(v.roi1MinX));
    roi1MinY_->setText(qs(v.roi1MinY));
    roi1MaxX_->setText(qs(v.roi1MaxX));
    roi1MaxY_->setText(qs(v.roi1MaxY));
    roi2MinX_->setText(qs(v.roi2MinX));
    roi2MinY_->setText(qs(v.roi2MinY));
    roi2MaxX_->setText(qs(v.roi2MaxX));
    roi2MaxY_->setText(qs(v.roi2MaxY));
    for (const OptionButton& o : options_) {
        bool selected = false;
        // Stays true for the RoI 1 and the Sum/Mean pairs, which can be chosen at all times.
        bool enabled = true;
        switch (o.choice) {
            case RoiDialogOption::Roi1On: selected = v.roi1On; break;
            case RoiDialogOption::Roi1Off: selected = !v.roi1On; break;
            case RoiDialogOption::Roi2On:
                selected = v.roi2On;
                enabled = v.roi2OptionsEnabled;
                break;
            case RoiDialogOption::Roi2Off:
                selected = !v.roi2On;
                enabled = v.roi2OptionsEnabled;
                break;
            case RoiDialogOption::Add:
                selected = !v.subtract;
                enabled = v.operationOptionsEnabled;
                break;
            case RoiDialogOption::Subtract:
                selected = v.subtract;
                enabled = v.operationOptionsEnabled;
                break;
            case RoiDialogOption::Sum: selected = !v.projectionMean; break;
            case RoiDialogOption::Mean: selected = v.projectionMean; break;
            case RoiDialogOption::UnitsPixel:
                selected = !v.unitsWavelength;
                enabled = v.unitOptionsEnabled;
                break;
            case RoiDialogOption::UnitsWavelength:
                selected = v.unitsWavelength;
                enabled = v.unitOptionsEnabled;
                break;
        }
        // Checking one button of a pair unchecks its partner, since radio buttons under one parent
        // are exclusive by default. Qt ignores a request to uncheck the selected one, so no such
        // call is made.
        if (selected) o.button->setChecked(true);
        o.button->setEnabled(enabled);
    }
}

void RoiCoordinatesWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    // The restore in the model must run once per window, even if another close event arrives.
    if (closed_) return;
    closed_ = true;
    // Every way of closing puts back the regions of the opening unless "&Close"
    // stored new ones.
    model_.close();
}

}  // namespace quorvix
