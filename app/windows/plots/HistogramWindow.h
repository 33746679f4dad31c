// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// frmAnalysisIntensityDistributionfrm: the 256-bin histogram of the ROI image on a
// linear or logarithmic count scale, with markers at the data or the display
// thresholds, the intensity and count under the mouse, and saving and printing of the
// plot. Every load computes afresh (the main window reopens it after each change of the
// regions, the inversion or the thresholds); the two display options live in the
// session and outlast the window.
#include <QMainWindow>

#include "AxisPlan.h"
#include "PlotGeometry.h"

class QAction;
class QGroupBox;
class QLabel;
class QPushButton;

namespace quorvix {

class PlotCanvas;
struct Session;
class UiServices;

class HistogramWindow : public QMainWindow {
    Q_OBJECT

public:
    // Loads the window at its designed size, centred, with the histogram drawn.
    HistogramWindow(Session& session, UiServices& services, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Creates the controls (HistogramWindowLayout.cpp).
    void buildControls();
    void connectControls();
    void buildMenus();
    // The designed size (HistogramWindowLayout.cpp).
    void resizeToDesign();
    // Places the controls for the client area's size; false when the area is too small
    // for a plot (HistogramWindowLayout.cpp).
    bool placeControls();
    // The menu checks, the histogram and its axes, the centring, layout and drawing.
    void planAxes();
    // Places the controls for the client area's size and draws the plot.
    void layoutAndDraw();
    void draw();
    void setLinear(bool linear);
    void setDataMarkers(bool dataMarkers);
    void mouseMoved(double xTwips);
    void saveAsDisplay();
    void saveAsValues();
    void print();

    Session& session_;
    UiServices& services_;
    AxisPlan plan_;
    PlotGeometry geometry_;  // of the last drawing on the screen, for the readout

    QWidget* central_ = nullptr;
    PlotCanvas* plot_ = nullptr;
    QGroupBox* readoutFrame_ = nullptr;
    QLabel* intensityReading_ = nullptr;
    QLabel* countReading_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QAction* linItem_ = nullptr;
    QAction* logItem_ = nullptr;
    QAction* dataItem_ = nullptr;
    QAction* displayItem_ = nullptr;
};

}  // namespace quorvix
