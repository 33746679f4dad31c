// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ProjectionLimitsDialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "AxisPlan.h"
#include "DialogControls.h"
#include "ProjectionWindow.h"
#include "Session.h"
#include "Twips.h"
#include "WindowNames.h"
#include "WindowRegistry.h"

namespace quorvix {
namespace {

// Edits the lower and upper value limit of one projection directly in the session, with a copy of
// the opening state as the way back. The constructor takes that copy, then builds two like frames
// from name tables. A click on an option button writes its flag at once, while the texts reach the
// session only through applyTexts, after which the plot window is reopened to plan its axes again.
// However the dialog closes, closeEvent runs last and restoreOnClose_ decides there whether the
// copy is written back.
struct LimitFrameNames {
    const char* frame;
    const char* caption;
    const char* manual;
    const char* automatic;
    const char* extremeLabel;
    const char* extremeCaption;
    const char* extremeValue;
    const char* valueLabel;
    const char* text;
};

// Filled by position, so the strings must keep the field order of LimitFrameNames; they all have
// one type, and a swapped pair would compile and merely misname or mislabel a control.
const LimitFrameNames kLower{"fraLoLimit",      "Lower Limit", "optLoLimitOn",    "optLoLimitOff",  "lblMinimum",
                             "Minimum",         "lblMiniimumValue", "lblLoLimitValue", "txtLoLimitValue"};
const LimitFrameNames kUpper{"fraHiLimit",      "Upper Limit", "optHiLimitOn",    "optHiLimitOff",  "lblMaximum",
                             "Maximum",         "lblMaxiimumValue", "lblHiLimitValue", "txtHiLimitValue"};

// Plain pointers to widgets owned by their Qt parents, so the struct can be dropped once the
// constructor has wired them; only the two text boxes are kept as members.
struct LimitFrame {
    QGroupBox* frame;
    QRadioButton* manual;
    QRadioButton* automatic;
    QLineEdit* text;
};

// One limit: Manual above Auto, the automatic extreme's caption with its value below
// it, then Value with the text box (enabled only for a manual limit).
LimitFrame limitFrame(QWidget* parent, const LimitFrameNames& n, bool manual, const std::string& extremeText,
                      const std::string& text) {
    auto* frame = named(new QGroupBox(QString::fromLatin1(n.caption), parent), n.frame);
    // Radio buttons with the same parent exclude each other, so parenting them to the frame keeps
    // the lower pair independent of the upper pair.
    auto* on = named(new QRadioButton(QStringLiteral("Manual"), frame), n.manual);
    auto* off = named(new QRadioButton(QStringLiteral("Auto"), frame), n.automatic);
    (manual ? on : off)->setChecked(true);
    auto* extreme = named(new QLabel(QString::fromStdString(extremeText), frame), n.extremeValue);
    reserveWidthFor(extreme, QStringLiteral("-0.0000E+000"));
    auto* edit = named(new QLineEdit(QString::fromStdString(text), frame), n.text);
    reserveWidthFor(edit, QStringLiteral("-0.0000E+000"));
    edit->setEnabled(manual);

    auto* grid = new QGridLayout(frame);
    grid->addWidget(on, 0, 0, 1, 2);
    grid->addWidget(off, 1, 0, 1, 2);
    grid->addWidget(named(new QLabel(QString::fromLatin1(n.extremeCaption), frame), n.extremeLabel), 2, 0, 1, 2);
    grid->addWidget(extreme, 3, 0, 1, 2);
    grid->addWidget(named(new QLabel(QStringLiteral("Value"), frame), n.valueLabel), 4, 0);
    grid->addWidget(edit, 4, 1);
    return {frame, on, off, edit};
}

}  // namespace

ProjectionLimitsDialog::ProjectionLimitsDialog(ProjectionAxis axis, Session& session, WindowRegistry& registry,
                                               QWidget* parent)
    : QDialog(parent), axis_(axis), session_(session), registry_(registry) {
    const bool x = axis_ == ProjectionAxis::X;
    setObjectName(QString::fromUtf8(x ? windows::kSpectrumLimits.data() : windows::kProfileLimits.data()));
    setWindowTitle(x ? QStringLiteral("X Projection Limits") : QStringLiteral("Y Projection Limits"));
    // The plot stays usable while the dialog is open, which is why closeEvent has to respect a
    // scale or range changed there in the meantime.
    setModal(false);
    setWindowFlags(kFixedDialogFlags);

    checkPlotLimitsItem(true);
    // Set does not renew this copy: after several tries, Cancel still goes back to the limits
    // found here.
    backup_ = limits();

    // Numbers as the plot's readout shows them: the open plot window's pattern, or the
    // one its axis plan would choose from these limits.
    const auto* plot = qobject_cast<const ProjectionWindow*>(registry_.window(x ? windows::kSpectrum : windows::kProfile));
    std::string readoutFormat;
    if (plot != nullptr) {
        readoutFormat = plot->plan().readoutFormat;
    } else {
        AxisPlan plan;
        // Planning works on a copy, so that finding the number pattern cannot alter the session's
        // limits.
        ProjectionLimits copy = limits();
        planProjectionValueAxis(plan, copy);
        readoutFormat = plan.readoutFormat;
    }
    const LimitsDialogTexts texts = projectionLimitsDialogTexts(session_, axis_, readoutFormat);
    const ProjectionLimits& l = limits();
    const LimitFrame lower = limitFrame(this, kLower, l.lowerManual, texts.minimum, texts.lower);
    const LimitFrame upper = limitFrame(this, kUpper, l.upperManual, texts.maximum, texts.upper);
    lowerLimitEdit_ = lower.text;
    upperLimitEdit_ = upper.text;

    // The option buttons act on the limits at once; only the user's clicks count.
    const auto option = [this](QRadioButton* button, bool ProjectionLimits::*manualFlag, QLineEdit* box, bool manual) {
        // Captured by value, because the parameters of option are gone when a click arrives.
        // Clicking Auto for the upper limit sets upperManual to false and disables its box, but
        // the plot follows only at the next Set or Close.
        connect(button, &QRadioButton::clicked, this, [this, manualFlag, box, manual] {
            limits().*manualFlag = manual;
            box->setEnabled(manual);
        });
    };
    option(lower.manual, &ProjectionLimits::lowerManual, lowerLimitEdit_, true);
    option(lower.automatic, &ProjectionLimits::lowerManual, lowerLimitEdit_, false);
    option(upper.manual, &ProjectionLimits::upperManual, upperLimitEdit_, true);
    option(upper.automatic, &ProjectionLimits::upperManual, upperLimitEdit_, false);

    QHBoxLayout* buttons = setCloseCancelButtons(
        this, "cmdApply",
        [this] {
            if (applyTexts()) reloadPlotWindow();
        },
        [this] {
            // Leaves before restoreOnClose_ is cleared, so after refused texts a later Cancel
            // still restores the opening limits.
            if (!applyTexts()) return false;
            reloadPlotWindow();
            restoreOnClose_ = false;
            return true;
        });
    // Cancel, Set, Close from the left, each as wide as the others.
    QPushButton* row[] = {findChild<QPushButton*>(QStringLiteral("cmdCancel")),
                          findChild<QPushButton*>(QStringLiteral("cmdApply")),
                          findChild<QPushButton*>(QStringLiteral("cmdClose"))};
    while (QLayoutItem* item = buttons->takeAt(0)) delete item;
    // 975 twips are 65 pixels at 15 twips per pixel. This is a minimum, so a wider caption can
    // still enlarge its button.
    const int buttonWidth = twipsToPixels(975, twipsPerPixel(this));
    for (QPushButton* button : row) {
        button->setMinimumWidth(buttonWidth);
        buttons->addWidget(button);
    }
    buttons->addStretch();

    layOutFramesAndButtons(this, lower.frame, upper.frame, buttons);
    centreOnScreen(this);
}

// Refers to the session's own limits for this axis, which ProjectionWindow reads too; an
// assignment through it changes the plot's next planning.
ProjectionLimits& ProjectionLimitsDialog::limits() {
    return axis_ == ProjectionAxis::X ? session_.analysis.xLimits : session_.analysis.yLimits;
}

// Hands over both texts together, including that of a disabled box. On false, neither Set nor
// Close reloads the plot.
bool ProjectionLimitsDialog::applyTexts() {
    return applyProjectionLimits(session_, axis_, lowerLimitEdit_->text().toStdString(),
                                 upperLimitEdit_->text().toStdString());
}

void ProjectionLimitsDialog::reloadPlotWindow() {
    const std::string_view plot = axis_ == ProjectionAxis::X ? windows::kSpectrum : windows::kProfile;
    // The check matters because reopen also opens a window that is closed, and the user may have
    // closed the plot before this dialog.
    if (registry_.isOpen(plot)) registry_.reopen(plot);
}

void ProjectionLimitsDialog::checkPlotLimitsItem(bool checked) {
    auto* plot = qobject_cast<ProjectionWindow*>(
        registry_.window(axis_ == ProjectionAxis::X ? windows::kSpectrum : windows::kProfile));
    if (plot != nullptr) plot->setLimitsItemChecked(checked);
}

// The flag must be cleared first, since close() runs closeEvent before it returns.
void ProjectionLimitsDialog::discard() {
    restoreOnClose_ = false;
    close();
}

void ProjectionLimitsDialog::closeEvent(QCloseEvent* event) {
    event->accept();
    if (closed_) return;
    // A second close event must not write the backup over limits chosen since. Set before the
    // reload below, because the plot window loading there may call discard() on this dialog.
    closed_ = true;
    if (restoreOnClose_) {
        // The limits of the opening come back; the scale and the columns or rows shown
        // (a drag on the plot) stay those now plotted.
        const ProjectionLimits now = limits();
        limits() = backup_;
        // With the dialog opened on the mean, choosing Sum sets this flag to false before the
        // dialog is unloaded; the backup's true would undo that choice.
        limits().scaleIsMean = now.scaleIsMean;
        limits().shownFirst = now.shownFirst;
        limits().shownLast = now.shownLast;
        reloadPlotWindow();
    }
    // Comes after the reload, because the fresh plot window sets its own check while loading if
    // the registry still lists this dialog as open.
    checkPlotLimitsItem(false);
}

}  // namespace quorvix
