#pragma once
// Small pieces shared by the program's dialog windows: object names on creation, the
// window flags of a fixed-size dialog, and caption/value label rows sized to their text.
#include <QGridLayout>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <string>

namespace quorvix {

// A dialog with a title bar and a close box only: no minimise or maximise button.
inline constexpr Qt::WindowFlags kFixedDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// The width a window needs for its whole caption in the title bar: the text and room
// for the window menu icon, the close box and the frame.
inline int titleBarWidth(const QWidget* window) {
    return window->fontMetrics().horizontalAdvance(window->windowTitle()) + 120;
}

template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// At least wide enough for sample (the widest text the label is to show) in its font.
inline void reserveWidthFor(QWidget* widget, const QString& sample) {
    widget->setMinimumWidth(std::max(widget->minimumWidth(), widget->fontMetrics().horizontalAdvance(sample) + 4));
}

// One row of a grid: a caption label and a value label beside it, right-aligned and
// wide enough for widestValue. Returns the value label.
inline QLabel* addValueRow(QGridLayout* grid, int row, const char* captionName, const char* caption,
                           const char* valueName, const std::string& value, const char* widestValue) {
    QWidget* parent = grid->parentWidget();
    auto* captionLabel = named(new QLabel(QString::fromUtf8(caption), parent), captionName);
    auto* valueLabel = named(new QLabel(QString::fromStdString(value), parent), valueName);
    valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    reserveWidthFor(valueLabel, QString::fromLatin1(widestValue));
    grid->addWidget(captionLabel, row, 0);
    grid->addWidget(valueLabel, row, 1);
    return valueLabel;
}

}  // namespace quorvix
