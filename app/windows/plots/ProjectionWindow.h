// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The spectrum window (frmAnalysisXAxisProjectionfrm, the X projection against column
// or wavelength) and the profile window (frmAnalysisYAxisProjectionfrm, the Y projection
// against row): one window class for both, told apart by its axis. Every load builds
// the ROI image, computes the projection and plans the axes afresh; the main window and
// the limits dialog reload it by the reopen rule.
#include <QMainWindow>

#include <cstdint>
#include <string_view>
#include <vector>

#include "AxisPlan.h"
#include "LimitsCheck.h"
#include "PlotGeometry.h"
#include "ProjectionPlots.h"

class QAction;
class QLabel;
class QPushButton;

namespace quorvix {

struct Session;
class PlotCanvas;
class SpectrumProducts;
class UiServices;
class WindowRegistry;

class ProjectionWindow : public QMainWindow {
    Q_OBJECT

public:
    // Loads the window: the window-open flag is the registry's (set when the factory
    // returns), the rest is the load of the window.
    ProjectionWindow(ProjectionAxis axis, Session& session, UiServices& services, WindowRegistry& registry,
                     QWidget* parent = nullptr);

    ProjectionAxis axis() const { return axis_; }
    const AxisPlan& plan() const { return plan_; }
    // The geometry of the last drawing on the screen (what the mouse readout uses).
    const PlotGeometry& geometry() const { return geometry_; }

    // Places the controls for the client area and draws the plot anew; a client area of
    // 480 x 1080 twips or less only clears the picture.
    void layoutPlot();

    // The drawing for a surface (the screen's picAxes or a printer page).
    PlotDrawing draw(const PlotSurface& surface) const;

    // The check mark of Options > Y Scale > Limits, which the limits dialog sets while open.
    void setLimitsItemChecked(bool checked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Creates the controls at their designed places (ProjectionWindowLayout.cpp).
    void buildControls();
    void connectControls();
    void buildMenus();
    // The designed size, taken by the client area at once (ProjectionWindowLayout.cpp).
    void resizeToDesign();
    // Places the controls for the client area's size and sets the captions for the
    // scales; false when the area is too small for a plot (ProjectionWindowLayout.cpp).
    bool placeControls();
    void load();
    void planAxes();
    void showScaleChecks();

    void chooseWavelength(bool wavelength);
    void chooseMean(bool mean);
    void openLimits();
    void saveAsDisplay();
    void saveAsValues();
    void print();
    void mouseMoved(double xTwips);

    std::string_view limitsName() const;

    ProjectionAxis axis_;
    Session& session_;
    UiServices& services_;
    WindowRegistry& registry_;

    AxisPlan plan_;
    bool planned_ = false;  // no drawing before the first axis plan
    // The spectrum's columns of RoI 1 holding saturated pixels, marked while "Show
    // Saturated" is on; found at each load.
    std::vector<std::int32_t> saturatedColumns_;
    PlotGeometry geometry_;

    QWidget* central_ = nullptr;
    PlotCanvas* plot_ = nullptr;
    QLabel* positionCaption_ = nullptr;
    QLabel* positionReading_ = nullptr;
    QLabel* valueCaption_ = nullptr;
    QLabel* valueReading_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    SpectrumProducts* products_ = nullptr;  // spectrum only

    QMenu* xScaleMenu_ = nullptr;  // spectrum only
    QAction* xPixel_ = nullptr;
    QAction* xWavelength_ = nullptr;
    QAction* yMean_ = nullptr;
    QAction* ySum_ = nullptr;
    QAction* yLimits_ = nullptr;
};

}  // namespace quorvix
