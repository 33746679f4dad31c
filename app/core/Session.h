#pragma once
// The program-wide state: one owning object created by main (or a test) and passed
// by reference to every routine and window.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "ErrorSink.h"
#include "state/AnalysisState.h"
#include "state/Calibration.h"
#include "state/DisplayState.h"
#include "state/ImageNames.h"
#include "state/ImageStore.h"
#include "state/InitialValues.h"
#include "state/RoiImage.h"
#include "state/RoiState.h"
#include "state/Saturation.h"
#include "state/SpectrumWindowMemory.h"
#include "state/ViewState.h"

namespace quorvix {

class RunTempFolder;

// The number of the signal that asked a run to stop, 0 while none did: written by a
// signal handler on whichever thread the signal reaches, read by every job. Lock-free,
// so that the handler may store it.
using StopSignal = std::atomic<int>;
static_assert(StopSignal::is_always_lock_free);

// Callbacks through which the engine asks the windows to follow a state change.
// Each may be left empty (no windows, as in tests and command-line tools).
struct SessionHooks {
    std::function<void()> redrawRoiRectangles;
    std::function<void()> refreshAnalysisWindows;
    // Reopens the analysis windows whose values depend on the data thresholds (the
    // spectrum, profile, centroid and histogram windows), those that are open, after
    // the data thresholds changed.
    std::function<void()> refreshDataThresholdWindows;
};

// Holds large fixed arrays: create it on the heap (std::make_unique<Session>).
struct Session {
    explicit Session(ErrorSink& sink) : errors(&sink) {}

    void showError(std::string_view text) const { errors->showError(text); }

    ErrorSink* errors;
    SessionHooks hooks;
    // Set (by a program that stops on a signal) when the work is to stop: a running
    // converter is then stopped and its unfinished output removed.
    const StopSignal* stopRequested = nullptr;
    bool stopping() const { return stopRequested != nullptr && stopRequested->load() != 0; }

    std::string tempFolder;     // home of Tmp.zvq and Pic.Bmp
    // A private folder made for this session alone when the shared ones could not serve
    // (see setUpTempFolder); removed with the session (with its last copy).
    std::shared_ptr<const RunTempFolder> ownTempFolder;
    std::string appDataFolder;  // per-user settings folder

    ImageStore image;
    ImageNames names;
    // The master frames the open image was calibrated by before it was shown
    // ("bias+dark+flat"); empty when it was opened as it is.
    std::string mastersApplied;
    // The SpecGeom.txt correction the open image was straightened by before it was
    // shown ("tilt 1.25°, slant ..."); empty when none was applied.
    std::string geometryApplied;
    Calibration calibration;
    InitialValues initialValues;

    DisplayState display;
    BitmapInfoHeader displayHeader;
    MainViewState viewState = MainViewState::Logo;
    ViewZoom mainZoom;

    RoiState roi;
    RoiImage roiImage;
    RoiHistogram roiHistogram;
    RoiView roiView;

    AnalysisState analysis;
    SaturationSetting saturation;
    SpectrumWindowMemory spectrumWindow;
};

}  // namespace quorvix
