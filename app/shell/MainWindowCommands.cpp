// SPDX-License-Identifier: LicenseRef-QuorvixLite
// The main window's File, Image and Analysis commands.
#include <QAction>
#include <QLabel>

#include "AnalysisSettingsFile.h"
#include "DataThresholds.h"
#include "DialogControls.h"
#include "DisplayBitmap.h"
#include "DisplaySettingsFile.h"
#include "DisplayThresholds.h"
#include "GeometryOnOpen.h"
#include "ImagePath.h"
#include "InstalledFiles.h"
#include "InstrumentFiles.h"
#include "IntensityInversion.h"
#include "MainWindow.h"
#include "OpenImage.h"
#include "PictureBoxes.h"
#include "PrintLayout.h"
#include "ProgramInfo.h"
#include "ReadCalibration.h"
#include "RoiChange.h"
#include "RoiImageBuild.h"
#include "SaveImage.h"
#include "SaveNames.h"
#include "SessionCommands.h"
#include "SettingsNames.h"
#include "UiServices.h"
#include "WindowNames.h"
#include "MainViewMessages.h"

namespace quorvix {
namespace {


std::optional<std::string> chosenPath(const std::optional<QString>& chosen) {
    if (!chosen) return std::nullopt;
    return chosen->toStdString();
}

// The name a save writes: nothing on a cancelled dialog, else what the rule makes of
// the chosen name (its message shown when it refuses the extension).
std::optional<std::string> savedPath(Session& session, const std::optional<QString>& chosen, const SaveNameRule& rule) {
    if (!chosen) return std::nullopt;
    return resolveSaveName(session, chosen->toStdString(), rule);
}

}  // namespace

// The suffix needs both the caller's wish and at least one threshold switched on: with only the
// lower one on the label still ends in "Display Thresholds: On", with both off the plain header
// stands alone.
void MainWindow::setFileNameLabel(bool withThresholds) {
    std::string text = fileNameHeader(session_.names.baseName, session_.names.extension);
    const DisplayThresholds& t = session_.display.thresholds;
    if (withThresholds && (t.lowerOn || t.upperOn)) text += "   Display Thresholds: On";
    fileNameLabel_->setText(qs(text));
}

// The session flags decide and the check marks only follow, so this is called after whatever may
// have changed a flag: a menu command, a settings file or a newly opened image.
void MainWindow::syncInversionChecks() {
    item("mnuImageInvertDisplay")->setChecked(session_.display.displayInverted);
    item("mnuAnalysisInvertIntensity")->setChecked(session_.analysis.intensityInverted);
}

void MainWindow::openCommand() {
    // The windows that depend on the image close first, also when the dialog is then
    // cancelled.
    registry_.unloadInOrder(windows::kOpenUnloadOrder);
    const auto path = chosenPath(services_.openFileName(this, QStringLiteral("*.*"), dialogFilter(kOpenImageFilter)));
    if (path) openChosenFile(*path);
}

// The shared end of every way to open an image; callers close the dependent windows first. The
// masters are used only when both the caller allows them and they are switched on, so a stack
// opened with applyMasters false stays as it is even while "Apply when opening" is on.
bool MainWindow::openChosenFile(const std::string& path, bool applyMasters) {
    // A failed open has shown its message and changed nothing. With the masters
    // applied, the image is calibrated before anything is shown or measured.
    const bool opened =
        applyMasters && masters_.applying()
            ? reduction::openCalibratedImage(session_, path, masters_.masters(), masters_.history(), masters_.darkScale,
                                             [](std::string_view reason) { return "Error - " + std::string(reason); })
            : reduction::openInputImage(session_, path);
    // Returning here keeps the recent list and the remembered folder free of paths that did not
    // open.
    if (!opened) return false;
    // The instrument's geometry straightens the image before it is shown or measured.
    if (applyGeometry_)
        geometry::applyGeometryBeside(session_, &uncorrected_);
    else
        std::vector<float>().swap(uncorrected_);
    presentOpenedImage();
    rememberRecentFile(path);
    services_.rememberFolderOf(QString::fromStdString(path));
    return true;
}

// The stored copy counts only while the session records a geometry as applied. Otherwise the image
// in the session still is as it was opened, and its pixels are converted to float afresh.
std::vector<float> MainWindow::pixelsAsOpened() const {
    if (!session_.geometryApplied.empty()) return uncorrected_;
    return geometry::floatPixelsOf(session_.image);
}

void MainWindow::reopenImage() {
    if (session_.viewState != MainViewState::Image) return;
    // Path, masters flag, regions and size are copied out first, because openChosenFile replaces
    // the session state they come from.
    const std::string path = session_.names.folder + session_.names.fileName;
    // Whether the masters are used again depends on this image having been calibrated, not on the
    // present setting alone: an image that was opened as it is comes back uncalibrated.
    const bool withMasters = !session_.mastersApplied.empty();
    const RoiState regions = session_.roi;
    const std::int32_t width = session_.image.width, height = session_.image.height;
    std::vector<std::string_view> reopen;
    // The open windows are listed before any is unloaded; asking isOpen inside the unloading loop
    // could miss a window that closed along with an earlier one.
    for (const std::string_view name : windows::kOpenUnloadOrder)
        if (name != windows::kGeometry && registry_.isOpen(name)) reopen.push_back(name);
    for (const std::string_view name : windows::kOpenUnloadOrder)
        if (name != windows::kGeometry) registry_.unload(name);
    if (!openChosenFile(path, withMasters)) return;
    // Region coordinates are tied to the pixel grid, so they are restored only onto an image of
    // the same size. If a 1000 x 400 image comes back as 1000 x 380, the regions set by the open
    // remain.
    if (session_.image.width == width && session_.image.height == height) {
        session_.roi = regions;
        applyRoiChange(session_);
    }
    // Reopened in the order they close, so that a dialog comes back over its window.
    for (auto name = reopen.rbegin(); name != reopen.rend(); ++name) registry_.reopen(*name);
}

void MainWindow::toggleGeometry() {
    // The flag must change before the reopen, since openChosenFile reads it to choose between
    // straightening and not. With no image shown, reopenImage returns at once and only the setting
    // and its check mark change.
    applyGeometry_ = !applyGeometry_;
    item("mnuImageApplyGeometry")->setChecked(applyGeometry_);
    reopenImage();
}

void MainWindow::presentOpenedImage() {
    // Post-load reset, initial values, display thresholds and the display bitmap; the
    // picture's memory is made ready meanwhile.
    pictureHolder_->preparePicture(session_.image.width, session_.image.height);
    const bool bitmapWritten = showOpenedImage(session_);
    // The undo history starts again from the new image's regions, so that Ctrl+Z cannot bring back
    // regions that belonged to the previous image. It therefore has to follow showOpenedImage,
    // which does the per-image reset.
    roiUndo_.reset(session_.roi);
    applyMenuEnabling();
    clearReadout();
    // Set after clearReadout, so that the calibration state has the last word on the wavelength
    // label.
    showCalibrationState();
    pictureHolder_->loadDisplayPicture(session_, bitmapWritten);
    syncInversionChecks();
    clearZoomChecks();
    checkZoomItem("mnuImageZoom100");
    refreshView(session_.mainZoom.zoomText);
    setFileNameLabel(true);
}

// While the mouse moves, boxMoved replaces this text only when the readout carries a wavelength,
// and it never touches the alignment; the alignment chosen here therefore lasts until the
// calibration is read again.
void MainWindow::showCalibrationState() {
    if (session_.calibration.available) {
        wavelengthReading_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        wavelengthReading_->clear();
    } else {
        wavelengthReading_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        wavelengthReading_->setText(QStringLiteral("No Cal"));
    }
}

void MainWindow::useInstrumentFiles() {
    if (session_.viewState != MainViewState::Image) return;
    const std::optional<QString> folder = services_.existingFolder(this, QStringLiteral("Use Instrument Files From"));
    if (!folder) return;
    const InstrumentCopyPlan plan = planInstrumentCopy(folder->toStdString(), session_.names.folder);
    // A plan with a problem is given up as a whole, before the first file is copied.
    if (!plan.problem.empty()) {
        session_.showError(plan.problem);
        return;
    }
    for (const InstrumentFile& file : plan.files) {
        // Each file is decided separately: an identical one is passed over without a question, a
        // new one is copied without asking, and a No keeps only that one target. A copy that fails
        // shows its message and the loop goes on with the next file.
        if (file.identical) continue;
        if (file.targetExists && !services_.askYesNo(qs(mainmsg::replaceInstrumentFile(file.target, file.source))))
            continue;
        if (const auto error = copyInstrumentFile(file)) session_.showError(*error);
    }
    // The open image takes the calibration now beside it as a fresh open would read it.
    readCalibration(session_, calibrationFilePath(session_.names));
    showCalibrationState();
    // Open analysis windows are reopened so that they no longer show results from the calibration
    // read before.
    refreshAnalysisWindows();
}

void MainWindow::showUserGuide() {
    const std::string guide = userGuidePath(services_.installed.doc);
    if (guide.empty()) {
        services_.showError(qs(mainmsg::kNoUserGuide));
        return;
    }
    if (!services_.openDocument(qs(guide))) services_.showError(qs(mainmsg::cannotShowUserGuide(guide)));
}

void MainWindow::recordRoiChange() {
    roiUndo_.recordApplied(session_.roi);
    updateUndoItem();
}

void MainWindow::undoRoiChange() {
    // The menu item is disabled under the same conditions, but they are tested again here so that
    // the rule does not depend on the item being up to date.
    if (session_.viewState != MainViewState::Image || registry_.isOpen(windows::kRoiCoordinates)) return;
    // The regions are put into effect only when undo reports a change; with nothing to take back,
    // no window is refreshed.
    if (roiUndo_.undo(session_.roi)) applyRoiChange(session_);
}

void MainWindow::updateUndoItem() {
    QAction* undo = item("mnuAnalysisUndoRegionChange");
    // The item may not exist yet when a region change is recorded, in which case there is nothing
    // to enable.
    if (undo == nullptr) return;
    undo->setEnabled(session_.viewState == MainViewState::Image && roiUndo_.canUndo() &&
                     !registry_.isOpen(windows::kRoiCoordinates));
}

void MainWindow::closeCommand() {
    // The windows go before the session is closed, because they work on the image it holds. The
    // undo history is reset only afterwards, so that it starts from the regions the closed session
    // is left with.
    registry_.unloadInOrder(windows::kCloseUnloadOrder);
    closeImageSession(session_);
    roiUndo_.reset(session_.roi);
    applyMenuEnabling();
    hideRoiRectangles();
    clearReadout();
    imageBox_->resetCoordinates();
    imageBox_->clearPicture();
    // The empty view takes the place the logo had.
    layoutView();
}

void MainWindow::saveAsImage() {
    const auto path = savedPath(session_, services_.saveFileName(this, qs(defaultImageSaveName(session_.names)),
                                                       dialogFilter(kImageFileFilter)),
                                kBmpSaveRule);
    // No path means either a cancelled dialog or a name the rule refused; the refusal has shown
    // its own message.
    if (!path) return;
    if (saveImage(session_, *path)) setFileNameLabel(false);
}

void MainWindow::saveAsDisplay() {
    saveImageBoxAs(session_, services_, this, *imageBox_, defaultDisplaySaveName(session_.names));
}

void MainWindow::printCommand() {
    printImageBox(services_, this, *imageBox_, fileNameHeader(session_.names.baseName, session_.names.extension));
}

void MainWindow::invertDisplay() {
    // The flag is switched before the rebuild because the display buffer is made from the session.
    // The refresh then shows the new picture at the unchanged zoom.
    session_.display.displayInverted = !session_.display.displayInverted;
    syncInversionChecks();
    rebuildDisplay();
    refreshView(session_.mainZoom.zoomText);
}

void MainWindow::invertIntensity() {
    toggleIntensityInversion(session_);
    syncInversionChecks();
    rebuildDisplay();
    refreshView(session_.mainZoom.zoomText);
    // Unlike the display inversion, this one alters the intensities the analysis works on, so the
    // open analysis windows must be made anew as well.
    refreshAnalysisWindows();
}

void MainWindow::displaySettingsOpen() {
    const auto path = chosenPath(
        services_.openFileName(this, QStringLiteral("*.*"), dialogFilter(kDisplaySettingsOpenFilter)));
    // The file is read only when a path was chosen; on a cancel or a failed read the picture is
    // left as it is.
    if (!path || !readDisplaySettings(session_, *path)) return;
    // The thresholds are converted before the rebuild, so that the display is built from settings
    // that agree with each other.
    absoluteToPerCent(session_);
    syncInversionChecks();
    rebuildDisplay();
    refreshView(session_.mainZoom.zoomText);
}

void MainWindow::displaySettingsSaveAs() {
    const auto path = savedPath(session_, services_.saveFileName(this, qs(defaultDisplaySettingsName(session_.names)),
                                                       dialogFilter(kDisplaySettingsSaveFilter)),
                                kSettingsSaveRule);
    if (!path) return;
    writeDisplaySettings(session_, *path);
}

void MainWindow::analysisSettingsOpen() {
    const auto path = chosenPath(
        services_.openFileName(this, QStringLiteral("*.*"), dialogFilter(kAnalysisSettingsOpenFilter)));
    if (!path || !readAnalysisSettings(session_, *path)) return;
    // Outlines and open analysis windows follow the regions; the picture follows the
    // intensity inversion, which the file may have switched.
    applyRoiChange(session_);
    syncInversionChecks();
    rebuildDisplay();
    refreshView(session_.mainZoom.zoomText);
}

void MainWindow::analysisSettingsSaveAs() {
    const auto path = savedPath(session_, services_.saveFileName(this, qs(defaultAnalysisSettingsName(session_.names)),
                                                       dialogFilter(kAnalysisSettingsSaveFilter)),
                                kSettingsSaveRule);
    if (!path) return;
    writeAnalysisSettings(session_, *path);
}

// With equal minimum and maximum there is no range to set thresholds in, so the message is shown
// and both dialogs stay as they are. Otherwise the other dialog closes first, so that the two are
// not open side by side.
void MainWindow::reopenWithDisplayThresholdGuard(std::string_view name, std::string_view other) {
    if (!session_.image.minMaxDiffer) {
        session_.showError(mainmsg::kThresholdsMinMaxEqual);
        return;
    }
    registry_.unload(other);
    registry_.reopen(name);
}

void MainWindow::reopenWithRoiImageGuard(std::string_view name, bool rebuildRoiImage) {
    // The rebuild has to come before the test, which judges the region image in the session. With
    // rebuildRoiImage false, the one built last is judged.
    if (rebuildRoiImage) buildRoiImage(session_);
    if (!session_.roiImage.minMaxDiffer) {
        session_.showError(mainmsg::kAnalysisMinMaxEqual);
        return;
    }
    registry_.reopen(name);
}

void MainWindow::reopenDataThresholds() {
    if (!dataThresholdsCommandAllowed(session_)) return;
    registry_.reopen(windows::kDataThresholds);
}

}  // namespace quorvix
