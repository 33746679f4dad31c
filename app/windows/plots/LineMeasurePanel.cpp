// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "LineMeasurePanel.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "DialogControls.h"

namespace quorvix {

// Shows a measurement as read-only text in a tool window that floats above its parent, and copies
// that text to the clipboard on request. The text box is the only store: each new measurement
// replaces its contents, and Copy reads them back at the moment of the click.
LineMeasurePanel::LineMeasurePanel(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("frmLineMeasurement"));
    setWindowTitle(QStringLiteral("Line Measurement"));
    text_ = named(new QPlainTextEdit(this), "txtMeasurement");
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Room for the longest line of a measurement and its seven lines.
    const QFontMetrics metrics(text_->font());
    // Measured with the text box's own font, so the fixed-pitch font has to be set before this.
    text_->setMinimumSize(metrics.horizontalAdvance(QStringLiteral("Line Centroid (Gaussian) = 1234.5678 +/- 0.0012 nm")) + 24,
                          metrics.lineSpacing() * 7 + 16);

    auto* copy = named(new QPushButton(QStringLiteral("&Copy"), this), "cmdCopy");
    auto* close = named(new QPushButton(QStringLiteral("&Close"), this), "cmdClose");
    connect(copy, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(text()); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(copy);
    buttons->addWidget(close);
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(text_);
    rows->addLayout(buttons);
}

// show() does nothing for a panel that is already visible, so raise() is needed to bring it above
// windows that cover it.
void LineMeasurePanel::showMeasurement(const QString& text) {
    text_->setPlainText(text);
    show();
    raise();
}

QString LineMeasurePanel::text() const { return text_->toPlainText(); }

}  // namespace quorvix
