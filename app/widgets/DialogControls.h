// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// Small pieces shared by the program's dialog windows: object names on creation, the
// window flags of a fixed-size dialog, caption/value label rows sized to their text,
// a threshold's frame and the "&Set" / "&Close" / "C&ancel" row of an editing dialog.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <string_view>

class QAction;
class QGroupBox;
class QLineEdit;
class QMenu;
class QMenuBar;
class QRadioButton;

namespace quorvix {

// A dialog with a title bar and a close box only: no minimise or maximise button.
inline constexpr Qt::WindowFlags kFixedDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// The width a window needs for its whole caption in the title bar: the text and room
// for the window menu icon, the close box and the frame.
int titleBarWidth(const QWidget* window);

// A text of the engine (UTF-8) as a Qt string.
inline QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A menu of a window's own: a submenu of parentMenu, or a menu of bar when parentMenu
// is nullptr, with its object name.
QMenu* addNamedMenu(QMenu* parentMenu, QMenuBar* bar, const char* name, const char* caption);
// A menu item with its object name.
QAction* addNamedItem(QMenu* menu, const char* name, const char* caption);

// At least wide enough for sample (the widest text the widget is to show) in its font.
void reserveWidthFor(QWidget* widget, const QString& sample);

// One row of a grid: a caption label and a value label beside it, right-aligned and
// wide enough for widestValue. Returns the value label.
QLabel* addValueRow(QGridLayout* grid, int row, const char* captionName, const char* caption, const char* valueName,
                    const std::string& value, const char* widestValue);

// One threshold's frame: "On" / "Off", the text box with its caption, and (when
// extremeLabel is given) the data extreme below them.
struct ThresholdFrameNames {
    const char* frame;
    const char* caption;
    const char* on;
    const char* off;
    const char* text;
    const char* valueLabel;
    const char* extremeLabel;  // nullptr: no extreme shown
    const char* extremeCaption;
    const char* extremeValueLabel;
};

struct ThresholdFrame {
    QGroupBox* frame;
    QRadioButton* on;
    QRadioButton* off;
    QLineEdit* text;
};

ThresholdFrame thresholdFrame(QWidget* parent, const ThresholdFrameNames& names, const char* valueCaption, bool isOn,
                              const std::string& text, const std::string& extremeText);

// The buttons of a dialog that edits settings, right-aligned: "&Set" runs onSet;
// "&Close" runs onClose and closes the dialog when it returns true; "C&ancel" closes it.
QHBoxLayout* setCloseCancelButtons(QWidget* dialog, const char* setName, std::function<void()> onSet,
                                   std::function<bool()> onClose);

// A fixed-size dialog of two frames side by side above a row of buttons, at least as
// wide as its caption needs.
void layOutFramesAndButtons(QWidget* dialog, QWidget* left, QWidget* right, QLayout* buttons);

}  // namespace quorvix
