// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The questions of the spectrum window's Save As Spectrum FITS: the description of the
// observation the public spectra databases ask for, the form of the file and the unit
// of a linear file's axis. OK checks the answers against the databases' rules (printable
// ASCII, at most 40 characters, a FITS date, an exposure in seconds): a field that
// breaks them is cut or emptied, the user is told, and the dialog stays open for a look
// before the next OK.
#include <QDialog>

#include "SpectrumFits.h"

class QLineEdit;
class QRadioButton;

namespace quorvix {

class UiServices;

class SpectrumFitsDialog : public QDialog {
    Q_OBJECT

public:
    // calibrated: a spectrum without wavelengths can only be written as the native
    // table, which the dialog says.
    SpectrumFitsDialog(const spectra::SpectrumMetadata& metadata, bool calibrated, bool linear, bool angstrom,
                       UiServices& services, QWidget* parent = nullptr);

    spectra::SpectrumMetadata metadata() const;
    spectra::WriteOptions options() const;

private:
    void checkAndAccept();

    UiServices& services_;
    QLineEdit* object_ = nullptr;
    QLineEdit* dateObs_ = nullptr;
    QLineEdit* exposure_ = nullptr;
    QLineEdit* observer_ = nullptr;
    QLineEdit* instrument_ = nullptr;
    QLineEdit* telescope_ = nullptr;
    QLineEdit* camera_ = nullptr;
    QLineEdit* site_ = nullptr;
    QRadioButton* native_ = nullptr;
    QRadioButton* linear_ = nullptr;
    QRadioButton* nm_ = nullptr;
    QRadioButton* angstrom_ = nullptr;
};

}  // namespace quorvix
