// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// frmMainMenufrm: the main window. Its construction is the program's start-up and its
// close the shutdown; it shows the open image in a zoomable, scrollable view with the
// pixel readout and the region outlines, and its menus reach every other window.
#include <QMainWindow>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ImageView.h"
#include "OpenFrame.h"
#include "RoiUndo.h"
#include "Session.h"
#include "WindowRegistry.h"

class QAction;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QScrollBar;

namespace quorvix {

class ImageBox;
class PictureHolder;
class RectangleShape;
class UiServices;
struct RoiOutline;
struct RoiOutlineChange;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // Runs the start-up sequence; the window is shown by the caller.
    MainWindow(Session& session, UiServices& services, QWidget* parent = nullptr);
    ~MainWindow() override;

    Session& session() { return session_; }
    UiServices& services() { return services_; }
    WindowRegistry& registry() { return registry_; }
    // The masters of Image > Reduction Frames, applied to every image opened while
    // "Apply when opening" is on.
    reduction::ProgramMasters& programMasters() { return masters_; }

    // Makes a secondary window known to the registry; the windows whose menu item
    // carries a check mark while they are open get it wired here.
    void registerWindow(std::string_view name, WindowRegistry::Factory factory);

    // Opens the image at path as File > Open does once its dialog has returned: the
    // image windows close first, a failure shows the open's message and changes
    // nothing. A relative path is taken from the current folder. The command line,
    // dropped files and File > Open Recent all open through here. True when the
    // image is shown.
    bool openPath(const QString& path);
    // The same, but the image is shown as it is, never calibrated by the masters (a
    // stack made of calibrated frames).
    bool openPathAsItIs(const QString& path);

    // Image > Apply Geometry: whether the SpecGeom.txt beside an image straightens it as
    // it is opened.
    bool applyingGeometry() const { return applyGeometry_; }
    // The open image's pixels as they were opened, before the SpecGeom.txt correction
    // (what a geometry measurement works on).
    std::vector<float> pixelsAsOpened() const;
    // Opens the open image afresh, with the masters and the geometry as now chosen, its
    // regions kept; the image windows that were open (the geometry window aside, which
    // stays) are opened again.
    void reopenImage();

    // Open after the image store holds the new image: the per-image reset, the initial
    // display thresholds, the display picture at 100 %, menus and labels.
    void presentOpenedImage();

    // BuildDisplay: the engine rebuilds the display bitmap file, which becomes the
    // picture of picBox3.
    void rebuildDisplay();
    // RefreshView: shows picBox3's picture at the zoom of the text. False (after
    // "Error -  image cannot be enlarged") when the image box would be too large;
    // the zoom, the view and the check marks then stay as they were.
    bool refreshView(const std::string& zoomText);
    // LayoutMainWindow.
    void layoutView();
    void redrawRoiRectangles();
    void refreshAnalysisWindows();
    // The saturation level or its marking changed: the picture is made anew and the
    // open windows that mark or count saturated pixels are reopened.
    void showSaturationChange();
    void clearZoomChecks();
    void checkZoomItem(std::string_view zoomItem);

    // Applies the zoom text and, on success, checks the zoom item (a name from the
    // Image > Zoom menu).
    bool applyZoom(const std::string& zoomText, std::string_view zoomItem);

    double twipsPerPixel() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Files dropped on the window: the first regular file is opened, after the drop has
    // ended; anything without such a file is refused at the door.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    QAction* addItem(QMenu* menu, const char* name, const char* caption, int functionKey = 0);
    QMenu* addMenu(QMenu* parentMenu, const char* name, const char* caption);
    QAction* item(std::string_view name) const;
    QMenu* menu(std::string_view name) const;
    void setMenuEnabled(QMenu* menu, bool enabled);
    void applyMenuEnabling();
    void registerOwnWindows();
    void markWhileOpen(QAction* action, std::string_view window);

    void startUp();
    void clearReadout();
    void setFileNameLabel(bool withThresholds);
    void hideRoiRectangles();
    void applyOutline(RectangleShape* shape, const RoiOutline& outline);
    void applyOutlineChange(const RoiOutlineChange& change);
    std::string usableZoomText(const std::string& zoomText) const;

    // Commands.
    void openCommand();
    // The part of every open after the image windows have closed.
    bool openChosenFile(const std::string& path, bool applyMasters = true);
    void openDroppedFiles(const QStringList& files);
    // File > Open Recent: read from the list file, rebuilt whenever it changes and
    // when the menu is shown (an entry whose file is gone is disabled).
    void loadRecentFiles();
    void rebuildRecentMenu();
    void rememberRecentFile(const std::string& path);
    void clearRecentFiles();
    void closeCommand();
    void saveAsImage();
    void saveAsDisplay();
    void printCommand();
    void zoomStep(bool in);
    void fitZoom(bool height);
    void invertDisplay();
    void invertIntensity();
    void toggleGeometry();
    void displaySettingsOpen();
    void displaySettingsSaveAs();
    void analysisSettingsOpen();
    void analysisSettingsSaveAs();
    void reopenWithDisplayThresholdGuard(std::string_view name, std::string_view other);
    void reopenWithRoiImageGuard(std::string_view name, bool rebuildRoiImage);
    void reopenDataThresholds();
    void syncInversionChecks();
    // The wavelength readout after the calibration was read: empty and right-aligned
    // with a calibration, "No Cal" centred without one.
    void showCalibrationState();
    // File > Use Instrument Files From...: copies the chosen folder's instrument files
    // beside the open image (asking before one is replaced) and reads the calibration
    // afresh.
    void useInstrumentFiles();
    // Help > User Guide.
    void showUserGuide();

    // Ctrl+Z: the regions before the last applied change. Not while the coordinates
    // dialog is open: its Cancel takes back its own changes.
    void recordRoiChange();
    void undoRoiChange();
    void updateUndoItem();

    // Mouse over the image box.
    void boxPressed(QPointF imagePoint, Qt::KeyboardModifiers modifiers);
    void boxMoved(QPointF imagePoint, Qt::KeyboardModifiers modifiers);
    void boxReleased(QPointF imagePoint, Qt::KeyboardModifiers modifiers);

    Session& session_;
    UiServices& services_;
    WindowRegistry registry_;

    QWidget* central_ = nullptr;
    ImageViewControls view_;
    ImageBox* imageBox_ = nullptr;  // view_'s, the three used most
    PictureHolder* pictureHolder_ = nullptr;
    RectangleShape* roi1Outline_ = nullptr;
    RectangleShape* roi2Outline_ = nullptr;
    QLabel* fileNameLabel_ = nullptr;
    QLabel* xReading_ = nullptr;
    QLabel* yReading_ = nullptr;
    QLabel* wavelengthReading_ = nullptr;
    QLabel* greyReading_ = nullptr;
    QLabel* intensityReading_ = nullptr;
    ZoomMenu* zoomMenu_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    std::vector<std::string> recentFiles_;
    RoiUndoHistory roiUndo_;
    reduction::ProgramMasters masters_;
    bool applyGeometry_ = true;
    std::vector<float> uncorrected_;  // the open image before its geometry correction, when it had one
};

}  // namespace quorvix
