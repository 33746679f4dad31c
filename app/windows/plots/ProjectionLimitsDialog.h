// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// frmAnalysisXAxisProjectionDisplayLimitsValuesfrm ("X Projection Limits") and
// frmAnalysisYAxisProjectionDisplayLimitsValuesfrm ("Y Projection Limits"): the value
// axis of the spectrum or the profile set by hand, for the scale the plot shows.
// "&Set" tries limits on the plot, "&Close" keeps them, and every other way of closing
// (Cancel, the close box, Escape, the plot window reopening the dialog) puts back the
// limits of the dialog's opening and reloads the plot window.
#include <QDialog>

#include "LimitsCheck.h"
#include "state/AnalysisState.h"

class QLineEdit;

namespace quorvix {

struct Session;
class WindowRegistry;

class ProjectionLimitsDialog : public QDialog {
    Q_OBJECT

public:
    ProjectionLimitsDialog(ProjectionAxis axis, Session& session, WindowRegistry& registry, QWidget* parent = nullptr);

    // Closes the dialog without putting back the limits of its opening: the projection
    // was computed anew (its limits reset to automatic), so they no longer apply.
    void discard();

    // Escape closes the dialog as every other way does (a plain rejection would skip
    // the close event and with it the restore).
    void reject() override { close(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ProjectionLimits& limits();
    bool applyTexts();
    // Closes and reopens the plot window, when it is open, so that it plans its axes
    // from the limits anew.
    void reloadPlotWindow();
    void checkPlotLimitsItem(bool checked);

    ProjectionAxis axis_;
    Session& session_;
    WindowRegistry& registry_;
    ProjectionLimits backup_;
    bool restoreOnClose_ = true;
    bool closed_ = false;
    QLineEdit* lowerLimitEdit_ = nullptr;
    QLineEdit* upperLimitEdit_ = nullptr;
};

}  // namespace quorvix
