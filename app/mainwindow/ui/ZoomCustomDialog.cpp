/*
 * Lets the user type a zoom percentage and hands it to the main view on OK. Every edit passes
 * through customZoomEdit, which decides what becomes the pending value and whether the box must be
 * corrected. OK therefore passes on pending_ and does not read the box again; Cancel closes
 * without calling applyZoom_.
 */
#include "ZoomCustomDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Twips.h"
#include "Zoom.h"

namespace quorvix {

ZoomCustomDialog::ZoomCustomDialog(std::function<std::string()> currentZoom,
                                   std::function<void(const std::string&)> applyZoom, QWidget* parent)
    : QDialog(parent),
      currentZoom_(std::move(currentZoom)),
      pending_(currentZoom_()),
      applyZoom_(std::move(applyZoom)) {
    setObjectName(QStringLiteral("frmImageZoomCustomfrm"));
    setWindowTitle(QStringLiteral("Zoom Custom"));
    setModal(false);
    const double tpp = twipsPerPixel(this);
    setFixedSize(twipsToPixels(2205, tpp), twipsToPixels(1320, tpp));

    auto* zoomTo = new QLabel(QStringLiteral("Zoom to:"), this);
    zoomTo->setObjectName(QStringLiteral("lblZoomto"));
    zoomTo->setGeometry(twipsRect(120, 180, 720, 285, tpp));
    box_ = new QLineEdit(this);
    box_->setObjectName(QStringLiteral("txtZoomValue"));
    box_->setGeometry(twipsRect(840, 120, 855, 330, tpp));
    auto* percent = new QLabel(QStringLiteral("%"), this);
    percent->setObjectName(QStringLiteral("lblPercent"));
    percent->setGeometry(twipsRect(1755, 180, 255, 285, tpp));
    auto* okButton = new QPushButton(QStringLiteral("&OK"), this);
    okButton->setObjectName(QStringLiteral("cmdOK"));
    okButton->setGeometry(twipsRect(120, 720, 915, 375, tpp));
    // The default button lets Enter in the box act as OK.
    okButton->setDefault(true);
    auto* cancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cmdCancel"));
    cancelButton->setGeometry(twipsRect(1155, 720, 915, 375, tpp));

    // Filled before textChanged is connected, so the opening value does not pass through
    // boxChanged as if it had been typed.
    box_->setText(QString::fromStdString(pending_));
    connect(box_, &QLineEdit::textChanged, this, &ZoomCustomDialog::boxChanged);
    connect(okButton, &QPushButton::clicked, this, &ZoomCustomDialog::ok);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::close);
    centreOnScreen(this);
}

// With a current zoom of 100, typing 501 makes 100 the pending value and writes 100 back into the
// box.
void ZoomCustomDialog::boxChanged(const QString& text) {
    const CustomZoomEdit edit = customZoomEdit(text.toStdString(), currentZoom_(), pending_);
    pending_ = edit.pendingZoomText;
    // setText emits textChanged and so enters this method again. pending_ is stored beforehand, so
    // that the inner call starts from the new value.
    if (edit.replaceBoxText) box_->setText(QString::fromStdString(*edit.replaceBoxText));
}

// The callback gets a local copy, so it does not depend on the dialog's member while it runs. The
// dialog closes whether or not the zoom was accepted.
void ZoomCustomDialog::ok() {
    const std::string zoom = pending_;
    if (applyZoom_) applyZoom_(zoom);
    close();
}

}  // namespace quorvix
