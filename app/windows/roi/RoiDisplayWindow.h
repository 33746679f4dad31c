// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// frmAnalysisRegionofInterestDisplayfrm: the ROI image as a grey picture of its own,
// with its own zoom, scroll bars, display inversion, readout, printing and saving.
// Every load computes afresh (the main window reopens it after each change of the
// regions or of the intensity inversion) and starts at zoom 100.
#include <QMainWindow>

#include <string>
#include <string_view>

#include "ImageView.h"

class QLabel;

namespace quorvix {

struct Session;
struct ViewPart;
class UiServices;
class WindowRegistry;

class RoiDisplayWindow : public QMainWindow {
    Q_OBJECT

public:
    // Loads the window: half the screen in size and centred, the ROI picture at 100 %.
    // The registry is the one that knows the custom-zoom dialog.
    RoiDisplayWindow(Session& session, UiServices& services, WindowRegistry& registry, QWidget* parent = nullptr);

    // Shows the ROI picture at the zoom of the text. False when the picture would be
    // too large ("Error -  image cannot be enlarged") or the text shows no picture
    // (below 1 %); the zoom, the view and the check marks then stay as they were.
    bool refreshView(const std::string& zoomText);

    // Applies the zoom text and, on success, checks the zoom item (a name from this
    // window's Image > Zoom menu).
    bool applyZoom(const std::string& zoomText, std::string_view zoomItem);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void load();
    // The ROI picture into picBox3, made from the display buffer the bitmap file is
    // written from; the file itself is never read back (after a failed write it may be
    // anything).
    void loadPicture();
    void layoutView();

    void zoomStep(bool in);
    void fitZoom(bool toHeight);
    void invertDisplay();
    void saveAsImage();
    void saveAsDisplay();
    void print();
    void boxMoved(QPointF imagePoint);

    Session& session_;
    UiServices& services_;
    WindowRegistry& registry_;

    QWidget* central_ = nullptr;
    ImageViewControls view_;
    QLabel* xReading_ = nullptr;
    QLabel* yReading_ = nullptr;
    QLabel* wavelengthReading_ = nullptr;
    QLabel* intensityReading_ = nullptr;
    QLabel* greyReading_ = nullptr;
    ZoomMenu* zoomMenu_ = nullptr;
    QAction* invertItem_ = nullptr;
};

// frmAnalysisRegionofInterestDisplayImageZoomCustomfrm: the custom-zoom dialog working
// on the ROI view's zoom. It starts with that zoom; OK applies the value to the ROI
// display window open at that moment (found in the registry) and checks its Custom
// item. The main view's zoom is never touched.
QWidget* createRoiZoomCustomDialog(const ViewPart& view, WindowRegistry& registry, QWidget* parent);

}  // namespace quorvix
