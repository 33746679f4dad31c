/*
 * Builds one threshold window in three variants and passes the user's actions to model_, which
 * decides what is stored. The kind picks captions, object names and whether the data extremes are
 * shown; the rest of the layout is shared. On/Off choices reach the model at once, while the text
 * boxes are read when Set or Close is clicked. Texts that the model returns are written back into
 * the boxes, and applyRequested is emitted if the model says the display is affected. Closing by
 * any route passes through closeEvent, which tells the model and then emits closed.
 */
#include "ThresholdsDialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace quorvix {
namespace {

struct Captions {
    const char* objectName;
    const char* title;
    const char* lowerValueLabel;
    const char* upperValueLabel;
    const char* setButtonName;
};

// Initial leaves the switch and uses the return below it, so that return also covers a value
// outside the enumerators. With no default label, compilers can warn when a new kind is added but
// not handled here.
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

// Returns the same pointer with its own type, so a widget can be created, named and passed on in
// one expression.
template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// One threshold's frame: "On" / "Off", the text box and its label, and for the absolute
// dialog the data extreme beside them.
struct ThresholdFrame {
    QGroupBox* frame;
    QRadioButton* on;
    QRadioButton* off;
    QLineEdit* text;
};

struct FrameNames {
    const char* frame;
    const char* caption;
    const char* on;
    const char* off;
    const char* text;
    const char* valueLabel;
    const char* extremeLabel;       // nullptr: no extreme shown
    // This caption and the name below are read only when extremeLabel is set, so the dialogs
    // showing percentages may still fill them in.
    const char* extremeCaption;
    const char* extremeValueLabel;
};

// The two radio buttons share the frame as parent, which makes them exclusive within it and
// independent of the other threshold's pair. Qt's parent chain owns all the widgets; the returned
// pointers are for access only.
ThresholdFrame makeFrame(QWidget* parent, const FrameNames& n, const char* valueCaption, bool isOn,
                         const std::string& text, const std::string& extremeText) {
    auto* frame = named(new QGroupBox(QString::fromLatin1(n.caption), parent), n.frame);
    auto* on = named(new QRadioButton(QStringLiteral("On"), frame), n.on);
    auto* off = named(new QRadioButton(QStringLiteral("Off"), frame), n.off);
    (isOn ? on : off)->setChecked(true);
    auto* edit = named(new QLineEdit(qText(text), frame), n.text);
    auto* label = named(new QLabel(QString::fromLatin1(valueCaption), frame), n.valueLabel);

    auto* grid = new QGridLayout(frame);
    grid->addWidget(on, 0, 0);
    grid->addWidget(off, 1, 0);
    grid->addWidget(edit, 0, 1);
    grid->addWidget(label, 0, 2);
    if (n.extremeLabel != nullptr) {
        grid->addWidget(named(new QLabel(QString::fromLatin1(n.extremeCaption), frame), n.extremeLabel), 2, 0);
        grid->addWidget(named(new QLabel(qText(extremeText), frame), n.extremeValueLabel), 2, 1);
    }
    return {frame, on, off, edit};
}

}  // namespace

ThresholdsDialog::ThresholdsDialog(Session& session, ThresholdDialogKind kind, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      model_(session, kind) {
    const Captions captions = captionsFor(kind);
    setObjectName(QString::fromLatin1(captions.objectName));
    setWindowTitle(QString::fromLatin1(captions.title));
    // Qt deletes the object after an accepted close, so it must live on the heap and callers must
    // not keep using their pointer once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);

    const bool absolute = kind == ThresholdDialogKind::Absolute;
    const ThresholdTexts texts = model_.openingTexts();
    const FrameNames lowerNames{"fraLoThreshhold",   "Lower Threshold",     "optLoThresholdOn",
                                "optLoThresholdOff", "txtLoThresholdValue", "lblLoThresholdValue",
                                absolute ? "lblMinimum" : nullptr, "Minimum", "lblMiniimumValue"};
    const FrameNames upperNames{"fraHiThreshhold",   "Upper Threshold",     "optHiThresholdOn",
                                "optHiThresholdOff", "txtHiThresholdValue", "lblHiThresholdValue",
                                absolute ? "lblMaximum" : nullptr, "Maximum", "lblMaxiimumValue"};
    const ThresholdFrame lower =
        makeFrame(this, lowerNames, captions.lowerValueLabel, model_.lowerOn(), texts.lower, model_.minimumText());
    const ThresholdFrame upper =
        makeFrame(this, upperNames, captions.upperValueLabel, model_.upperOn(), texts.upper, model_.maximumText());
    // The slots read and rewrite these two boxes later; the other controls are reached through
    // their connections or through Qt's parent chain.
    lowerText_ = lower.text;
    upperText_ = upper.text;

    auto* setButton = named(new QPushButton(QStringLiteral("&Set"), this), captions.setButtonName);
    auto* closeButton = named(new QPushButton(QStringLiteral("&Close"), this), "cmdClose");
    auto* cancelButton = named(new QPushButton(QStringLiteral("C&ancel"), this), "cmdCancel");
    setButton->setAutoDefault(false);
    closeButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);

    auto* frames = new QHBoxLayout;
    frames->addWidget(lower.frame);
    frames->addWidget(upper.frame);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(setButton);
    buttons->addWidget(closeButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    // The two row layouts were created without a parent; adding them here hands them to the outer
    // layout, which belongs to the window.
    layout->addLayout(frames);
    layout->addLayout(buttons);
    // Ties the window to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Connected after the controls are filled: only the user's choices change the flags.
    connect(lower.on, &QRadioButton::toggled, this, [this](bool on) { model_.setLowerOn(on); });
    // The Off buttons need no connection: checking one unchecks its On partner, whose
    // toggled(false) carries the change.
    connect(upper.on, &QRadioButton::toggled, this, [this](bool on) { model_.setUpperOn(on); });
    connect(setButton, &QPushButton::clicked, this, &ThresholdsDialog::setClicked);
    connect(closeButton, &QPushButton::clicked, this, &ThresholdsDialog::closeClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QWidget::close);
}

// Shows the texts the model returned, which may differ from what was typed, before asking for the
// display to be updated.
void ThresholdsDialog::showStored(const ThresholdTexts& texts) {
    lowerText_->setText(qText(texts.lower));
    upperText_->setText(qText(texts.upper));
    if (model_.appliesToDisplay()) emit applyRequested();
}

// An empty result from the model leaves the boxes as typed and emits nothing.
void ThresholdsDialog::setClicked() {
    if (auto texts = model_.set(lowerText_->text().toStdString(), upperText_->text().toStdString()))
        showStored(*texts);
}

// The window closes only when the model returns texts; otherwise it stays open with the input
// intact. showStored runs before close(), so its applyRequested comes ahead of the closed signal.
void ThresholdsDialog::closeClicked() {
    if (auto texts = model_.closeButton(lowerText_->text().toStdString(), upperText_->text().toStdString())) {
        showStored(*texts);
        close();
    }
}

void ThresholdsDialog::closeEvent(QCloseEvent* event) {
    event->accept();
    // A second close event can arrive before the deferred deletion happens. The flag is set before
    // the signals go out, so a slot that calls close() again does not notify the model or the
    // listeners twice.
    if (closed_) return;
    closed_ = true;
    if (model_.close()) emit applyRequested();
    emit closed();
}

void ThresholdsDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Centres on the first show only, so a window the user has moved keeps its place when it is
    // hidden and shown again.
    if (centred_) return;
    centred_ = true;
    if (const QScreen* s = screen()) {
        // The size must be settled before the position is worked out from it. A 400 x 200 frame on
        // an available area of 1920 x 1040 starting at (0, 0) gets its top left corner at (760,
        // 420).
        adjustSize();
        QRect box = frameGeometry();
        box.moveCenter(s->availableGeometry().center());
        move(box.topLeft());
    }
}

}  // namespace quorvix
