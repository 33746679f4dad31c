// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "DialogControls.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvix {

// Builds the common parts of dialog windows: named menus, caption and value rows, threshold
// frames, the button row and the final layout. Each widget gets its object name as it is created,
// so other code can find it with findChild. Widths come from font metrics at the time of the call,
// so fonts and the window title have to be set beforehand. A dialog makes its frames and its
// button row first, then hands them to layOutFramesAndButtons, which installs the top layout and
// fixes the size.
int titleBarWidth(const QWidget* window) {
    return window->fontMetrics().horizontalAdvance(window->windowTitle()) + 120;
}

QMenu* addNamedMenu(QMenu* parentMenu, QMenuBar* bar, const char* name, const char* caption) {
    // bar is used only when parentMenu is null, so one of the two has to be given.
    QMenu* m = parentMenu != nullptr ? parentMenu->addMenu(QString::fromUtf8(caption))
                                     : bar->addMenu(QString::fromUtf8(caption));
    m->setObjectName(QString::fromUtf8(name));
    return m;
}

QAction* addNamedItem(QMenu* menu, const char* name, const char* caption) {
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromUtf8(name));
    return a;
}

void reserveWidthFor(QWidget* widget, const QString& sample) {
    // The larger of the two widths wins, so a further call can widen the widget but never narrow
    // it.
    widget->setMinimumWidth(std::max(widget->minimumWidth(), widget->fontMetrics().horizontalAdvance(sample) + 4));
}

QLabel* addValueRow(QGridLayout* grid, int row, const char* captionName, const char* caption, const char* valueName,
                    const std::string& value, const char* widestValue) {
    // The grid must already be set on its widget; otherwise parentWidget() is null and the labels
    // start without a parent.
    QWidget* parent = grid->parentWidget();
    auto* captionLabel = named(new QLabel(QString::fromUtf8(caption), parent), captionName);
    auto* valueLabel = named(new QLabel(QString::fromStdString(value), parent), valueName);
    valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    reserveWidthFor(valueLabel, QString::fromLatin1(widestValue));
    grid->addWidget(captionLabel, row, 0);
    grid->addWidget(valueLabel, row, 1);
    return valueLabel;
}

ThresholdFrame thresholdFrame(QWidget* parent, const ThresholdFrameNames& n, const char* valueCaption, bool isOn,
                              const std::string& text, const std::string& extremeText) {
    auto* frame = named(new QGroupBox(QString::fromLatin1(n.caption), parent), n.frame);
    // Radio buttons with the same parent exclude each other, so placing both in this frame keeps
    // the pair independent of another threshold's pair.
    auto* on = named(new QRadioButton(QStringLiteral("On"), frame), n.on);
    auto* off = named(new QRadioButton(QStringLiteral("Off"), frame), n.off);
    (isOn ? on : off)->setChecked(true);
    auto* edit = named(new QLineEdit(QString::fromStdString(text), frame), n.text);
    reserveWidthFor(edit, QStringLiteral("-0000000000.00"));
    auto* label = named(new QLabel(QString::fromLatin1(valueCaption), frame), n.valueLabel);

    auto* grid = new QGridLayout(frame);
    grid->addWidget(on, 0, 0);
    grid->addWidget(off, 1, 0);
    grid->addWidget(edit, 0, 1);
    grid->addWidget(label, 0, 2);
    // With a null extremeLabel, extremeText and the other two extreme names are not read.
    if (n.extremeLabel != nullptr) {
        grid->addWidget(named(new QLabel(QString::fromLatin1(n.extremeCaption), frame), n.extremeLabel), 2, 0);
        grid->addWidget(named(new QLabel(QString::fromStdString(extremeText), frame), n.extremeValueLabel), 2, 1);
    }
    return {frame, on, off, edit};
}

QHBoxLayout* setCloseCancelButtons(QWidget* dialog, const char* setName, std::function<void()> onSet,
                                   std::function<bool()> onClose) {
    auto* setButton = named(new QPushButton(QStringLiteral("&Set"), dialog), setName);
    auto* closeButton = named(new QPushButton(QStringLiteral("&Close"), dialog), "cmdClose");
    auto* cancelButton = named(new QPushButton(QStringLiteral("C&ancel"), dialog), "cmdCancel");
    // In a QDialog push buttons are auto-default, and Enter in a text box would click one of them.
    for (QPushButton* b : {setButton, closeButton, cancelButton}) b->setAutoDefault(false);
    // With dialog as the context object, the connection ends when the dialog is destroyed;
    // whatever onSet captures must last until then.
    QObject::connect(setButton, &QPushButton::clicked, dialog, std::move(onSet));
    QObject::connect(closeButton, &QPushButton::clicked, dialog, [dialog, onClose = std::move(onClose)] {
        if (onClose()) dialog->close();
    });
    // Cancel calls neither callback, so changes already applied by onSet stay.
    QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QWidget::close);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(setButton);
    row->addWidget(closeButton);
    row->addWidget(cancelButton);
    return row;
}

void layOutFramesAndButtons(QWidget* dialog, QWidget* left, QWidget* right, QLayout* buttons) {
    auto* frames = new QHBoxLayout;
    frames->addWidget(left);
    frames->addWidget(right);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(frames);
    layout->addLayout(buttons);
    // The strut sets a minimum width for the vertical layout. SetFixedSize holds the dialog at its
    // layout's size hint, so the caption's width has to enter through the layout.
    layout->addStrut(titleBarWidth(dialog));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    dialog->adjustSize();
}

}  // namespace quorvix
