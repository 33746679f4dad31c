// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "SpectrumFitsDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "DialogControls.h"
#include "NumberFormat.h"
#include "SpectraMessages.h"
#include "UiServices.h"

namespace quorvix {
namespace {

// Shows a form of text fields and two radio groups, filled from the metadata passed in, and turns
// the answers back into a SpectrumMetadata and WriteOptions. OK runs checkAndAccept, which closes
// the dialog only when the check gives no message; otherwise it writes the corrected values back
// into the fields and shows the messages. metadata() and options() read the widgets at each call,
// so a caller has to ask while the dialog still exists.
QString fromStd(const std::string& text) { return QString::fromStdString(text); }
std::string toStd(const QLineEdit* edit) { return edit->text().trimmed().toStdString(); }

}  // namespace

SpectrumFitsDialog::SpectrumFitsDialog(const spectra::SpectrumMetadata& meta, bool calibrated, bool linear,
                                       bool angstrom, UiServices& services, QWidget* parent)
    : QDialog(parent, kFixedDialogFlags), services_(services) {
    setObjectName(QStringLiteral("frmSpectrumFits"));
    setWindowTitle(QStringLiteral("Save As Spectrum FITS"));

    auto* fields = new QFormLayout;
    // Builds one row and returns its edit, which the dialog owns as parent; the member pointers
    // only refer to it.
    const auto field = [&](const char* name, const char* caption, const std::string& value) {
        auto* edit = named(new QLineEdit(fromStd(value), this), name);
        reserveWidthFor(edit, QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMM"));
        fields->addRow(QString::fromUtf8(caption), edit);
        return edit;
    };
    object_ = field("txtObject", "Object (OBJNAME):", meta.object);
    dateObs_ = field("txtDateObs", "Start, UT (DATE-OBS):", meta.dateObs);
    // An unset exposure gives an empty field, not a 0 that would read as an answer.
    exposure_ = field("txtExposure", "Exposure, s (EXPTIME):", meta.exposure ? generalNumberText(*meta.exposure) : "");
    observer_ = field("txtObserver", "Observer (OBSERVER):", meta.observer);
    instrument_ = field("txtInstrument", "Set-up (BSS_INST):", meta.instrument);
    telescope_ = field("txtTelescope", "or telescope (TELESCOP):", meta.telescope);
    camera_ = field("txtCamera", "and instrument (INSTRUME):", meta.camera);
    site_ = field("txtSite", "Site (BSS_SITE):", meta.site);
    dateObs_->setPlaceholderText(QStringLiteral("YYYY-MM-DDThh:mm:ss"));

    auto* form = named(new QGroupBox(QStringLiteral("Form"), this), "fraForm");
    // Qt makes radio buttons with the same parent exclusive, so the two group boxes as parents
    // keep the choice of form apart from the choice of unit.
    native_ = named(new QRadioButton(QStringLiteral("&Native table"), form), "optNative");
    linear_ = named(new QRadioButton(QStringLiteral("&Linear image"), form), "optLinear");
    auto* formRows = new QVBoxLayout(form);
    formRows->addWidget(native_);
    formRows->addWidget(linear_);
    auto* unit = named(new QGroupBox(QStringLiteral("Axis"), this), "fraUnit");
    nm_ = named(new QRadioButton(QStringLiteral("n&m"), unit), "optNanometres");
    angstrom_ = named(new QRadioButton(QStringLiteral("&Angstrom"), unit), "optAngstrom");
    auto* unitRows = new QVBoxLayout(unit);
    unitRows->addWidget(nm_);
    unitRows->addWidget(angstrom_);
    (linear && calibrated ? linear_ : native_)->setChecked(true);
    (angstrom ? angstrom_ : nm_)->setChecked(true);
    // With linear true but calibrated false the native button is the one checked, so disabling
    // this one never leaves a disabled choice selected.
    linear_->setEnabled(calibrated);
    const auto unitFollowsForm = [this, unit] { unit->setEnabled(linear_->isChecked()); };
    connect(linear_, &QRadioButton::toggled, this, unitFollowsForm);
    // The buttons were set before the connection was made, so the first state has to be applied by
    // hand.
    unitFollowsForm();
    auto* choices = new QHBoxLayout;
    choices->addWidget(form);
    choices->addWidget(unit);

    auto* rows = new QVBoxLayout(this);
    rows->addLayout(fields);
    rows->addLayout(choices);
    if (!calibrated) {
        auto* note = named(new QLabel(qs(spectra_messages::kUncalibratedNativeOnly), this), "lblNativeOnly");
        note->setWordWrap(true);
        rows->addWidget(note);
    }
    auto* buttons = new QDialogButtonBox(this);
    named(buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole), "cmdOK");
    named(buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole), "cmdCancel");
    // Goes to checkAndAccept, not straight to accept(), so that accepted() reaches the caller only
    // with answers that passed.
    connect(buttons, &QDialogButtonBox::accepted, this, &SpectrumFitsDialog::checkAndAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    rows->addWidget(buttons);
}

spectra::SpectrumMetadata SpectrumFitsDialog::metadata() const {
    spectra::SpectrumMetadata meta;
    meta.object = toStd(object_);
    meta.dateObs = toStd(dateObs_);
    // Text that is no number leaves the exposure unset, just as an unset field would;
    // checkAndAccept tells the two apart.
    if (const auto exposure = parseNumber(toStd(exposure_))) meta.exposure = *exposure;
    meta.observer = toStd(observer_);
    meta.instrument = toStd(instrument_);
    meta.telescope = toStd(telescope_);
    meta.camera = toStd(camera_);
    meta.site = toStd(site_);
    return meta;
}

spectra::WriteOptions SpectrumFitsDialog::options() const {
    spectra::WriteOptions o;
    o.form = linear_->isChecked() ? spectra::FitsForm::Linear : spectra::FitsForm::Native;
    // Reported for the native form too: disabling the unit box leaves its choice checked.
    o.angstrom = angstrom_->isChecked();
    return o;
}

void SpectrumFitsDialog::checkAndAccept() {
    spectra::SpectrumMetadata meta = metadata();
    std::vector<std::string> messages = spectra::sanitiseMetadata(meta);
    // metadata() has already dropped an unreadable exposure, so the raw text is looked at again:
    // "abc" adds a message, an empty field does not.
    if (!exposure_->text().trimmed().isEmpty() && !parseNumber(toStd(exposure_)))
        messages.emplace_back(spectra_messages::kExposureNotSeconds);
    if (messages.empty()) {
        accept();
        return;
    }
    // The fields take the corrected values, so the next OK checks those unless the user edits
    // them.
    object_->setText(fromStd(meta.object));
    dateObs_->setText(fromStd(meta.dateObs));
    exposure_->setText(meta.exposure ? QString::fromStdString(generalNumberText(*meta.exposure)) : QString());
    observer_->setText(fromStd(meta.observer));
    instrument_->setText(fromStd(meta.instrument));
    telescope_->setText(fromStd(meta.telescope));
    camera_->setText(fromStd(meta.camera));
    site_->setText(fromStd(meta.site));
    QString text;
    for (const std::string& m : messages) text += fromStd(m) + QLatin1Char('\n');
    services_.showNote(text.trimmed());
}

}  // namespace quorvix
