// SPDX-License-Identifier: LicenseRef-QuorvixLite
#pragma once
// The five parts of the program state, each with one job. Session (Session.h) is all five
// at once; a routine that needs only some of them takes those parts, so its signature
// says what it reads and what it changes.
#include <cstdint>
#include <memory>
#include <string>

#include "AnalysisState.h"
#include "Calibration.h"
#include "DisplayState.h"
#include "ImageNames.h"
#include "ImageStore.h"
#include "InitialValues.h"
#include "RoiImage.h"
#include "RoiState.h"
#include "Saturation.h"
#include "SpectrumWindowMemory.h"
#include "ViewState.h"

namespace quorvix {

class RunTempFolder;

// The open image and what comes with it from its files: pixels, names, the master frames
// it was calibrated by and the wavelength calibration from SpecCal.txt.
struct OpenImagePart {
    ImageStore image;
    ImageNames names;
    // The master frames the open image was calibrated by before it was shown
    // ("bias+dark+flat"); empty when it was opened as it is.
    std::string mastersApplied;
    Calibration calibration;
    // The SpecGeom.txt correction the open image was straightened by before it was
    // shown ("tilt 1.25°, slant ..."); empty when none was applied.
    std::string geometryApplied;
    // Where the open image's saturation level comes from (header keyword, user's level).
    SaturationSetting saturation;
};

// What the user chose for the analyses: the regions, the values preset at start-up and
// the analysis options (data thresholds, inversion, projection limits, histogram options).
struct AnalysisSettingsPart {
    RoiState roi;
    InitialValues initialValues;
    AnalysisState analysis;
};

// What the analyses computed from the open image and the settings. Each result carries
// its own up-to-date flag; the events that change a result's inputs clear it.
struct AnalysisResultsPart {
    RoiImage roiImage;
    RoiHistogram roiHistogram;
    XProjection xProjection;
    YProjection yProjection;
    // The Area count of the last projection: the ROI pixels within the data thresholds.
    std::int32_t area = 0;
    CentroidMeasurement centroid;

    // The projections and the centroid read the ROI image through the data thresholds
    // and the inversion: a change of those leaves the ROI image as it is.
    void projectionsChanged() {
        xProjection.upToDate = false;
        yProjection.upToDate = false;
        centroid.xUpToDate = false;
        centroid.yUpToDate = false;
    }
    // A new image or new regions: everything is computed again.
    void regionChanged() {
        roiImage.upToDate = false;
        roiHistogram.upToDate = false;
        projectionsChanged();
    }
};

// How the image and the ROI image are shown: display thresholds and buffer, the display
// bitmap's header, the main view's state and zoom, the ROI view.
struct ViewPart {
    DisplayState display;
    BitmapInfoHeader displayHeader;
    MainViewState viewState = MainViewState::Logo;
    ViewZoom mainZoom;
    RoiView roiView;
    // What the spectrum window keeps for the session: the FITS questions' answers, overlays.
    SpectrumWindowMemory spectrumWindow;
};

// Where the session keeps its files.
struct FoldersPart {
    std::string tempFolder;  // home of Tmp.zvq and Pic.Bmp
    // A private folder made for this session alone when the shared ones could not serve
    // (see setUpTempFolder); removed with the session (with its last copy).
    std::shared_ptr<const RunTempFolder> ownTempFolder;
    std::string appDataFolder;  // per-user settings folder
};

}  // namespace quorvix
