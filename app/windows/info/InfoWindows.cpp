// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "InfoWindows.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "DialogControls.h"
#include "ImageInformation.h"
#include "Twips.h"

namespace quorvix {
namespace {

// Builds two fixed-size dialogs from positions given in twips, which are turned into pixels with
// the window's own scale. The information window takes one snapshot of the image's values, places
// the captions, then the values to their right, then the level box with its button, and settles
// its width once the needed room is known. Setting a level goes through the session, after which a
// second snapshot refreshes the labels that depend on it and the callback runs last. The about
// window only lays out lines of text.
constexpr double kLineHeight = 285;  // twips

// A width of 0 or less gives the label the natural width of its text. The height grows with the
// font, so a tall font is not cut off at the designed 285 twips. The parent owns the label.
QLabel* addLabel(QWidget* parent, const char* name, const QString& text, double left, double top, double width,
                 double tpp) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(twipsToPixels(left, tpp), twipsToPixels(top, tpp),
                       width > 0 ? twipsToPixels(width, tpp) : label->sizeHint().width(),
                       std::max(twipsToPixels(kLineHeight, tpp), label->sizeHint().height()));
    return label;
}

// The width stays as designed, while the height follows the font when that needs more. The dialog
// owns the button.
QPushButton* addCloseButton(QDialog* dialog, double left, double top, double tpp) {
    auto* button = new QPushButton(QStringLiteral("&Close"), dialog);
    button->setObjectName(QStringLiteral("cmdClose"));
    button->setGeometry(twipsToPixels(left, tpp), twipsToPixels(top, tpp), twipsToPixels(855, tpp),
                        std::max(twipsToPixels(375, tpp), button->sizeHint().height()));
    QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::close);
    return button;
}

}  // namespace

// The session is kept by reference and must outlive the window; levelChanged may be empty.
InformationWindow::InformationWindow(Session& session, std::function<void()> levelChanged, QWidget* parent)
    : QDialog(parent), session_(session), levelChanged_(std::move(levelChanged)) {
    setObjectName(QStringLiteral("frmImageInformationfrm"));
    setWindowTitle(QStringLiteral("Information"));
    setModal(false);
    setWindowFlags(kFixedDialogFlags);
    const double tpp = twipsPerPixel(this);
    setFixedSize(twipsToPixels(4095, tpp), twipsToPixels(6000, tpp));

    const ImageInformation info = imageInformation(session);
    // Each valueText is a reference into info, so info has to live as long as the table does.
    const struct {
        const char* caption;
        const char* captionText;
        const char* value;
        const std::string& valueText;
        double top;
        double width;
        QLabel** keep = nullptr;  // the values Set changes
    } rows[] = {
        {"lblFn", "File name:", "lblvalFn", info.fileName, 240, 2535},
        {"lblWidth", "Width:", "lblvalWidth", info.width, 720, 495},
        {"lblHeight", "Height:", "lblvalHeight", info.height, 1200, 495},
        {"lblType", "Data type:", "lblvalType", info.dataType, 1680, 2535},
        {"lblMin", "Minimum:", "lblvalMin", info.minimum, 2160, 875},
        {"lblMax", "Maximum:", "lblvalMax", info.maximum, 2640, 875},
        {"lblMasters", "Masters:", "lblvalMasters", info.masters, 3120, 2535},
        {"lblGeometry", "Geometry:", "lblvalGeometry", info.geometry, 3600, 2535},
        {"lblSaturation", "Saturation level:", "lblvalSaturation", info.saturationLevel, 4080, 2535,
         &saturationLevelValue_},
        {"lblSaturated", "Saturated pixels:", "lblvalSaturated", info.saturatedPixels, 4560, 2535,
         &saturatedCountValue_},
    };
    // The values start at their designed column, or further right when a caption in
    // this font would reach it; the window widens when a value needs more room.
    int captionsRight = 0;
    // The captions go first because the column of the values depends on the widest of them.
    for (const auto& row : rows) {
        QLabel* caption = addLabel(this, row.caption, QString::fromUtf8(row.captionText), 240, row.top, 0, tpp);
        captionsRight = std::max(captionsRight, caption->geometry().right());
    }
    // QRect::right() is the last pixel inside, so + 1 gives the first free one. At 15 twips per
    // pixel, captions ending at pixel 99 give 100 * 15 + 90 = 1590 twips; ending at pixel 63 they
    // give 1050, and the designed 1200 holds.
    const double valueLeft = std::max(1200.0, (captionsRight + 1) * tpp + 90);
    int valuesRight = 0;
    for (const auto& row : rows) {
        QLabel* value = addLabel(this, row.value, QString::fromStdString(row.valueText), valueLeft, row.top, row.width, tpp);
        // The designed width is only a lower bound: 495 twips are 33 pixels at 15 twips per pixel,
        // and a text that needs 40 pixels gets 40.
        value->setMinimumWidth(value->sizeHint().width());
        value->resize(std::max(value->width(), value->sizeHint().width()), value->height());
        valuesRight = std::max(valuesRight, value->geometry().right());
        // setSaturationLevel uses both kept labels without a null check, so their two rows must go
        // on passing a place to store them.
        if (row.keep != nullptr) *row.keep = value;
    }
    // The tops repeat those of the Width and Height rows, so a row that moves must take its unit
    // along.
    addLabel(this, "lblWidthPixels", QStringLiteral("pixels"), valueLeft + 600, 720, 0, tpp);
    addLabel(this, "lblHeightPixels", QStringLiteral("pixels"), valueLeft + 600, 1200, 0, tpp);

    // The user's level: a number, or empty for the image's own.
    QLabel* levelCaption = addLabel(this, "lblSaturationLevel", QStringLiteral("Set level:"), 240, 5040, 0, tpp);
    levelEdit_ = new QLineEdit(QString::fromStdString(info.userLevel), this);
    levelEdit_->setObjectName(QStringLiteral("txtSaturationLevel"));
    levelEdit_->setPlaceholderText(QStringLiteral("image's own"));
    levelEdit_->setToolTip(QStringLiteral("A number sets the saturation level; empty gives it back to the image"));
    const int boxHeight = std::max(twipsToPixels(kLineHeight, tpp), levelEdit_->sizeHint().height());
    // The box lines up with the values unless its own caption reaches that far; then it starts 6
    // pixels past the caption.
    const int boxLeft = std::max(twipsToPixels(valueLeft, tpp), levelCaption->geometry().right() + 6);
    // Room for the placeholder inside the box's frame and text margins.
    const int boxWidth = std::max(twipsToPixels(1200, tpp),
                                  levelEdit_->fontMetrics().horizontalAdvance(levelEdit_->placeholderText()) + 32);
    levelEdit_->setGeometry(boxLeft, twipsToPixels(5040, tpp), boxWidth, boxHeight);
    auto* set = new QPushButton(QStringLiteral("Se&t"), this);
    set->setObjectName(QStringLiteral("cmdSetSaturation"));
    const int setWidth = std::max(twipsToPixels(735, tpp), set->sizeHint().width());
    set->setGeometry(levelEdit_->geometry().right() + twipsToPixels(120, tpp), twipsToPixels(5040, tpp), setWidth,
                     std::max(boxHeight, set->sizeHint().height()));
    // Enter in the box sets the level (not Close).
    set->setDefault(true);
    connect(set, &QPushButton::clicked, this, &InformationWindow::setSaturationLevel);
    valuesRight = std::max(valuesRight, set->geometry().right());

    // The window takes the widest of its designed width, its contents with a 240 twip margin, and
    // its title bar. This comes before the Close button and the centring, since both use the final
    // width.
    setFixedSize(std::max({width(), valuesRight + twipsToPixels(240, tpp), titleBarWidth(this)}), height());
    // At the designed width of 4095 twips the button starts at (4095 - 855) / 2 = 1620.
    addCloseButton(this, (width() * tpp - 855) / 2, 5520, tpp);
    centreOnScreen(this);
}

// A refused level shows its message and returns early: the labels stay as they are, the typed text
// remains for correction, and levelChanged_ is not called.
void InformationWindow::setSaturationLevel() {
    if (const auto problem = setUserSaturationLevel(session_, levelEdit_->text().toStdString())) {
        session_.showError(*problem);
        return;
    }
    // The values are read again because the new level can change the count of saturated pixels as
    // well.
    const ImageInformation info = imageInformation(session_);
    saturationLevelValue_->setText(QString::fromStdString(info.saturationLevel));
    saturatedCountValue_->setText(QString::fromStdString(info.saturatedPixels));
    // The labels widen for a longer text but do not shrink for a shorter one.
    for (QLabel* label : {saturationLevelValue_, saturatedCountValue_})
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    // The box now shows the level as the session reports it, which may differ from the text as
    // typed.
    levelEdit_->setText(QString::fromStdString(info.userLevel));
    // Called last, when this window already shows the new level. The test is needed because
    // calling an empty std::function throws.
    if (levelChanged_) levelChanged_();
}

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAboutfrm"));
    setWindowTitle(QStringLiteral("About"));
    setModal(false);
    setWindowFlags(kFixedDialogFlags);
    const double tpp = twipsPerPixel(this);
    setFixedSize(twipsToPixels(5400, tpp), twipsToPixels(2760, tpp));
    const auto lines = aboutLines();
    const struct {
        const char* name;
        std::size_t line;
        double top;
    } labels[] = {{"lbl4", 0, 120}, {"lbl1", 1, 480}, {"lbl2", 2, 840},
                  {"lbl3", 3, 1200}, {"lbl5", 4, 1560}, {"lbl6", 5, 1920}};
    for (const auto& l : labels) {
        // Each label spans the full 5400 twips of the window, so centring the text in the label
        // centres it in the window.
        QLabel* label = addLabel(this, l.name, QString::fromStdString(lines[l.line]), 0, l.top, 5400, tpp);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    }
    addCloseButton(this, 2280, 2280, tpp);
    centreOnScreen(this);
}

}  // namespace quorvix
