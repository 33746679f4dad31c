// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The small panel of the spectrum window that shows the measurement of the line under
// the last right-button drag, and puts its text on the clipboard with Copy.
#include <QWidget>

class QPlainTextEdit;

namespace quorvix {

class LineMeasurePanel : public QWidget {
    Q_OBJECT

public:
    explicit LineMeasurePanel(QWidget* parent);

    void showMeasurement(const QString& text);
    QString text() const;

private:
    QPlainTextEdit* text_ = nullptr;
};

}  // namespace quorvix
