// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// frmImageInformationfrm (the open image's file name, size, data type and range) and
// frmAboutfrm. Both are small modeless windows, centred on the screen, closed by
// their "&Close" button or close box.
#include <QDialog>

#include <functional>

#include "Session.h"

class QLabel;
class QLineEdit;

namespace quorvix {

class InformationWindow : public QDialog {
    Q_OBJECT

public:
    // levelChanged: called after the user set the saturation level or gave it back to
    // the image, so that the pictures and windows that mark it follow.
    InformationWindow(Session& session, std::function<void()> levelChanged, QWidget* parent = nullptr);

private:
    void setSaturationLevel();

    Session& session_;
    std::function<void()> levelChanged_;
    QLabel* saturationLevelValue_ = nullptr;
    QLabel* saturatedCountValue_ = nullptr;
    QLineEdit* levelEdit_ = nullptr;
};

class AboutWindow : public QDialog {
    Q_OBJECT

public:
    explicit AboutWindow(QWidget* parent = nullptr);
};

}  // namespace quorvix
