// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The spectrum window's spectrum products: Save As Spectrum FITS with its questions,
// other spectra drawn over the current one (Add Overlay, Remove Overlays) with the
// comparison options and the shift against the first overlay, and the measurement of
// the line under a right-button drag in a small panel. The window keeps its projection
// plot; this part adds its menu items, the view it draws and the shift label.
#include <QObject>

#include <functional>
#include <optional>
#include <vector>

#include "AxisPlan.h"
#include "PlotGeometry.h"
#include "SpectrumFits.h"
#include "SpectrumView.h"

class QAction;
class QLabel;
class QMenu;
class QWidget;

namespace quorvix {

struct Session;
class LineMeasurePanel;
class UiServices;

class SpectrumProducts : public QObject {
    Q_OBJECT

public:
    // window: the spectrum window (parent of the dialogs and the panel); client: its
    // client area (home of the shift label); redraw: lays out and draws the plot anew.
    SpectrumProducts(Session& session, UiServices& services, QWidget* window, QWidget* client,
                     std::function<void()> redraw);

    void addFileItems(QMenu* file);
    void addOptionItems(QMenu* options);

    // Reads the overlays of the session again (the window's load).
    void reload();
    // What the window draws over its axes.
    spectra::SpectrumView view() const;
    // Shows the shift against the first overlay left of the Close button.
    void placeShift(const QRect& closeButton);
    // Measures the line between horizontal positions x0 and x1 of the last drawing.
    void measure(const AxisPlan& plan, const PlotGeometry& geometry, double x0, double x1);

private:
    void saveAsSpectrumFits();
    void writeFits(const spectra::Spectrum& spectrum, const spectra::SpectrumMetadata& meta,
                   const spectra::WriteOptions& options);
    void addOverlay();
    void removeOverlays();
    void chooseOption(bool& option, bool checked);
    void showOptions();
    spectra::Spectrum current() const;

    Session& session_;
    UiServices& services_;
    QWidget* window_;
    std::function<void()> redraw_;

    std::vector<spectra::Overlay> overlays_;
    std::optional<spectra::LineInterval> measured_;
    bool measuredInNm_ = false;

    QLabel* shiftLabel_ = nullptr;
    LineMeasurePanel* panel_ = nullptr;
    QAction* removeOverlays_ = nullptr;
    QAction* normalise_ = nullptr;
    QAction* ratio_ = nullptr;
    QAction* difference_ = nullptr;
};

}  // namespace quorvix
