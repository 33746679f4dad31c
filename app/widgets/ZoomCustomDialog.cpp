// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "ZoomCustomDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "DialogControls.h"

#include "Twips.h"
#include "Zoom.h"

namespace quorvix {

// Lets the user type a zoom while the main view stays usable, which is why the current zoom is
// asked for again at each edit. Every change of the box goes through boxChanged, which keeps the
// value to apply in pending_, and ok() hands that value, not the box's text, to applyZoom_.
// pending_ is filled by calling currentZoom_, so that member must be declared before it and must
// not be empty.
ZoomCustomDialog::ZoomCustomDialog(std::function<std::string()> currentZoom,
                                   std::function<void(const std::string&)> applyZoom, QWidget* parent)
    : QDialog(parent),
      currentZoom_(std::move(currentZoom)),
      pending_(currentZoom_()),
      applyZoom_(std::move(applyZoom)) {
    setObjectName(QStringLiteral("frmImageZoomCustomfrm"));
    setWindowTitle(QStringLiteral("Zoom Custom"));
    setModal(false);
    setWindowFlags(kFixedDialogFlags);
    const double tpp = twipsPerPixel(this);

    auto* zoomTo = named(new QLabel(QStringLiteral("Zoom to:"), this), "lblZoomto");
    box_ = named(new QLineEdit(this), "txtZoomValue");
    reserveWidthFor(box_, QStringLiteral("0000.00"));
    box_->setMaximumWidth(box_->minimumWidth());
    auto* percent = named(new QLabel(QStringLiteral("%"), this), "lblPercent");
    auto* okButton = named(new QPushButton(QStringLiteral("&OK"), this), "cmdOK");
    okButton->setDefault(true);
    auto* cancelButton = named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");

    auto* entry = new QHBoxLayout;
    entry->addWidget(zoomTo);
    entry->addWidget(box_);
    entry->addWidget(percent);
    entry->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addLayout(buttons);
    // The designed 2205 x 1320 twips, wider when the font needs it or the title bar
    // would cut the caption.
    const QSize designed(twipsToPixels(2205, tpp), twipsToPixels(1320, tpp));
    // expandedTo takes the larger value per dimension. At 96 dpi there are 15 twips to the pixel,
    // so the design is 147 x 88; a layout needing 160 x 70 gives 160 x 88. The title bar counts
    // for width only, hence its height of 0.
    setFixedSize(layout->sizeHint().expandedTo(designed).expandedTo(QSize(titleBarWidth(this), 0)));

    // Filled before textChanged is connected, so the opening text is not treated as an edit.
    box_->setText(QString::fromStdString(pending_));
    connect(box_, &QLineEdit::textChanged, this, &ZoomCustomDialog::boxChanged);
    connect(okButton, &QPushButton::clicked, this, &ZoomCustomDialog::ok);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::close);
    centreOnScreen(this);
}

void ZoomCustomDialog::boxChanged(const QString& text) {
    const CustomZoomEdit edit = customZoomEdit(text.toStdString(), currentZoom_(), pending_);
    // Stored before the box is rewritten, because setText with a different text emits textChanged
    // and calls this method again, which must see the new value.
    pending_ = edit.pendingZoomText;
    if (edit.replaceBoxText) box_->setText(QString::fromStdString(*edit.replaceBoxText));
}

void ZoomCustomDialog::ok() {
    const std::string zoom = pending_;
    if (applyZoom_) applyZoom_(zoom);
    close();
}

}  // namespace quorvix
