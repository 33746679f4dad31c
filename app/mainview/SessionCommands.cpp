// SPDX-License-Identifier: LicenseRef-QuorvixLite
#include "SessionCommands.h"

#include "BuildDisplay.h"
#include "DisplayThresholds.h"
#include "Folders.h"
#include "InitialValuesFile.h"
#include "PostLoadReset.h"

namespace quorvix {
namespace {

// Moves the session between its start-up, image and closed states without touching a window.
// Start-up and Close share the same resets of names, placeholder sizes and region options, while
// Open runs the post-load reset and then rebuilds the display from the initial-values file. The
// region flags here and the region bounds in setNoImagePlaceholders are reset separately, so both
// calls are needed for a full reset.
void resetRoiOptions(RoiState& roi) {
    roi.rectanglesVisible = false;
    roi.dragActive = false;
    roi.roi1Placed = false;
    roi.subtract = true;
    roi.projectionMean = true;
}

// Writes the defaults when the file is missing, then reads it. Each failure has shown
// its message; the read leaves its presets in place.
void loadInitialValues(Session& session) {
    ensureInitialValuesFile(session);
    readInitialValues(session, initialValuesPath(session));
}

}  // namespace

void resetCurrentFileNames(Session& session) {
    session.names.folder.clear();
    session.names.baseName = "File name: ";
    session.names.extension = ".ext";
    // Gives "File name: .ext" as the text shown while no image is open.
    session.names.fileName = session.names.baseName + session.names.extension;
}

void setNoImagePlaceholders(Session& session) {
    session.image.width = kMaxImageWidth;
    session.image.height = kMaxImageHeight;
    session.roiImage.width = kMaxImageWidth;
    session.roiImage.height = kMaxImageHeight;
    session.roi.roi1 = RoiRect{false, 1, 1, kMaxImageWidth, kMaxImageHeight};
    session.roi.roi2 = RoiRect{session.roi.roi2.on, 1, 1, kMaxImageWidth, kMaxImageHeight};
    session.mainZoom.zoomText = "100";
    session.roiView.zoomText = "100";
}

void startUpSession(Session& session) {
    setUpAppDataFolder(session);
    loadInitialValues(session);
    setUpTempFolder(session);
    resetCurrentFileNames(session);
    session.viewState = MainViewState::Logo;
    setNoImagePlaceholders(session);
    resetRoiOptions(session.roi);
    // Only start-up resets the histogram options here; closeImageSession leaves them alone.
    session.analysis.histogram = HistogramOptions{};
}

bool showOpenedImage(Session& session) {
    postLoadReset(session);
    session.viewState = MainViewState::Image;
    loadInitialValues(session);
    const DisplayThresholds& t = session.display.thresholds;
    // The per-cent values must come from the file just read, and the absolute thresholds must be
    // set before the bitmap is built from them.
    perCentToAbsolute(session, t.lowerPerCent, t.upperPerCent);
    // The view state is already Image at this point, even when false is returned.
    return buildDisplayBuffer(session);
}

void closeImageSession(Session& session) {
    resetCurrentFileNames(session);
    setNoImagePlaceholders(session);
    resetRoiOptions(session.roi);
    session.viewState = MainViewState::Closed;
}

}  // namespace quorvix
