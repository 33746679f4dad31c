#pragma once
// frmImageInformationfrm (the open image's file name, size, data type and range) and
// frmAboutfrm. Both are small modeless windows, centred on the screen, closed by
// their "&Close" button or close box.
#include <QDialog>

#include "Session.h"

namespace quorvix {

class InformationWindow : public QDialog {
    Q_OBJECT

public:
    explicit InformationWindow(const Session& session, QWidget* parent = nullptr);
};

class AboutWindow : public QDialog {
    Q_OBJECT

public:
    explicit AboutWindow(QWidget* parent = nullptr);
};

}  // namespace quorvix
