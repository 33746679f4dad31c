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
    // currentZoomText: the view's zoom when the dialog opens. applyZoom runs on OK with
    // the last accepted value; the dialog then closes whatever its result.
    ZoomCustomDialog(const std::string& currentZoomText, std::function<void(const std::string&)> applyZoom,
                     QWidget* parent = nullptr);

    const std::string& pendingZoomText() const { return pending_; }

private:
    void boxChanged(const QString& text);
    void ok();

    std::string current_;
    std::string pending_;
    std::function<void(const std::string&)> applyZoom_;
    QLineEdit* box_ = nullptr;
};

}  // namespace quorvix
