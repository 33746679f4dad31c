/*
 * Builds a modeless dialog with one group for the lower and one for the upper data threshold, and
 * hands the user's actions to model_, which holds the state. A click on a radio button reaches the
 * model at once, but typed texts stay in the edit fields until Set or Close copies them into the
 * model's view. After the model has acted, the texts are copied back to the fields. Closing the
 * window ends in closeEvent, which tells the model once that the dialog is over.
 */
#include "DataThresholdsWindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "DialogControls.h"
#include "Twips.h"

namespace quorvix {
namespace {

// Holds what differs between the two groups, so that one lambda can build both.
struct ThresholdNames {
    const char* frame;
    const char* caption;
    const char* on;
    const char* off;
    const char* valueLabel;
    const char* text;
    const char* extremeLabel;
    const char* extremeCaption;
    const char* extremeValue;
    DataThresholdOption onOption;
    DataThresholdOption offOption;
};

// The initialisers follow the field order of ThresholdNames. Nearly all fields are plain strings,
// so a swapped pair would still compile; a change to the struct has to be carried through both
// tables.
constexpr ThresholdNames kLower{"fraLoThreshhold",      "Lower Threshold",  "optLoThresholdOn",
                                "optLoThresholdOff",    "lblLoThresholdValue", "txtLoThresholdValue",
                                "lblMinimum",           "Minimum",          "lblMiniimumValue",
                                DataThresholdOption::LowerOn, DataThresholdOption::LowerOff};
constexpr ThresholdNames kUpper{"fraHiThreshhold",      "Upper Threshold",  "optHiThresholdOn",
                                "optHiThresholdOff",    "lblHiThresholdValue", "txtHiThresholdValue",
                                "lblMaximum",           "Maximum",          "lblMaxiimumValue",
                                DataThresholdOption::UpperOn, DataThresholdOption::UpperOff};

}  // namespace

DataThresholdsWindow::DataThresholdsWindow(Session& session, QWidget* parent)
    : QDialog(parent), model_(session) {
    setObjectName(QStringLiteral("frmAnalysisDataThresholdsAsAbsoluteValuesfrm"));
    setWindowTitle(QStringLiteral("Data Thresholds"));
    setModal(false);
    setWindowFlags(kFixedDialogFlags);

    const DataThresholdsView& view = model_.view();
    // Returns just the frame, needed for the layout, and the edit field, needed for the texts. The
    // other widgets are children of the frame, which deletes them.
    auto makeFrame = [this](const ThresholdNames& n, bool isOn, const std::string& text,
                            const std::string& extreme) {
        auto* frame = named(new QGroupBox(QString::fromLatin1(n.caption), this), n.frame);
        // Radio buttons with the same parent exclude each other. Giving each pair its own frame as
        // parent keeps the lower choice independent of the upper one.
        auto* on = named(new QRadioButton(QStringLiteral("On"), frame), n.on);
        auto* off = named(new QRadioButton(QStringLiteral("Off"), frame), n.off);
        (isOn ? on : off)->setChecked(true);
        auto* edit = named(new QLineEdit(QString::fromStdString(text), frame), n.text);
        // Makes room for a sign, ten digits and two decimals, so even -2147483648 can be read
        // without scrolling.
        reserveWidthFor(edit, QStringLiteral("-0000000000.00"));
        auto* grid = new QGridLayout(frame);
        grid->addWidget(on, 0, 0);
        grid->addWidget(off, 1, 0);
        grid->addWidget(named(new QLabel(QStringLiteral("Value"), frame), n.valueLabel), 0, 1);
        grid->addWidget(edit, 0, 2);
        grid->addWidget(named(new QLabel(QString::fromLatin1(n.extremeCaption), frame), n.extremeLabel), 2, 1);
        auto* extremeValue = named(new QLabel(QString::fromStdString(extreme), frame), n.extremeValue);
        grid->addWidget(extremeValue, 2, 2);
        // Only the user's clicks change the flags (not the selection made above).
        connect(on, &QRadioButton::clicked, this, [this, option = n.onOption] { model_.click(option); });
        // The option is copied into the slot, which runs long after makeFrame has returned. The
        // clicked signal is not sent by setChecked, unlike toggled.
        connect(off, &QRadioButton::clicked, this, [this, option = n.offOption] { model_.click(option); });
        return std::pair{frame, edit};
    };
    const auto [lowerFrame, lowerEdit] = makeFrame(kLower, view.lowerOn, view.lowerText, view.minimumText);
    const auto [upperFrame, upperEdit] = makeFrame(kUpper, view.upperOn, view.upperText, view.maximumText);
    lowerText_ = lowerEdit;
    upperText_ = upperEdit;

    auto* setButton = named(new QPushButton(QStringLiteral("&Set"), this), "cmdApply");
    auto* closeButton = named(new QPushButton(QStringLiteral("&Close"), this), "cmdClose");
    auto* cancelButton = named(new QPushButton(QStringLiteral("C&ancel"), this), "cmdCancel");
    // In a QDialog, Return in an edit field would otherwise press an auto-default button and could
    // set or close by accident.
    for (QPushButton* b : {setButton, closeButton, cancelButton}) b->setAutoDefault(false);
    // The typed texts have to reach the view before set() works on it, and showTexts afterwards
    // makes any change to them visible.
    connect(setButton, &QPushButton::clicked, this, [this] {
        takeTexts();
        model_.set();
        showTexts();
    });
    // The window closes only if the model agrees. When closeButton() returns false the dialog
    // stays open with the model's texts in the fields.
    connect(closeButton, &QPushButton::clicked, this, [this] {
        takeTexts();
        const bool done = model_.closeButton();
        showTexts();
        if (done) close();
    });
    // Goes straight to close() without takeTexts, so what was typed since the last Set or Close
    // never reaches the model.
    connect(cancelButton, &QPushButton::clicked, this, &QWidget::close);

    auto* frames = new QHBoxLayout;
    frames->addWidget(lowerFrame);
    frames->addWidget(upperFrame);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(setButton);
    buttons->addWidget(closeButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(frames);
    layout->addLayout(buttons);
    // In a vertical layout a strut sets a minimum width, here enough for the title bar.
    layout->addStrut(titleBarWidth(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The final size must be known before the window is centred.
    adjustSize();
    centreOnScreen(this);
}

void DataThresholdsWindow::takeTexts() {
    model_.view().lowerText = lowerText_->text().toStdString();
    model_.view().upperText = upperText_->text().toStdString();
}

void DataThresholdsWindow::showTexts() {
    lowerText_->setText(QString::fromStdString(model_.view().lowerText));
    upperText_->setText(QString::fromStdString(model_.view().upperText));
}

// closed_ is set before model_.close() runs, so a further close event, even one arriving during
// that call, is accepted without a second call to the model.
void DataThresholdsWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (closed_) return;
    closed_ = true;
    // Every way of closing puts back the thresholds of the opening unless "&Close"
    // stored new ones.
    model_.close();
}

}  // namespace quorvix
