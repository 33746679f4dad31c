// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// frmImageZoomCustomfrm: types a zoom in per cent (1 ... 500) for the main view.
#include <QDialog>

#include <functional>
#include <string>

class QLineEdit;

namespace quorvix {

class ZoomCustomDialog : public QDialog {
    Q_OBJECT

public:
    // currentZoom: the view's zoom text (shown at opening and whenever a typed value is
    // refused). applyZoom runs on OK with the last accepted value; the dialog then
    // closes whatever its result.
    ZoomCustomDialog(std::function<std::string()> currentZoom, std::function<void(const std::string&)> applyZoom,
                     QWidget* parent = nullptr);

    const std::string& pendingZoomText() const { return pending_; }

private:
    void boxChanged(const QString& text);
    void ok();

    std::function<std::string()> currentZoom_;
    std::string pending_;
    std::function<void(const std::string&)> applyZoom_;
    QLineEdit* box_ = nullptr;
};

}  // namespace quorvix
